/*
 * Builds the pre-send preview dialog, with one table row per field and both cells read-only and
 * top-aligned. Send Report accepts the dialog and Cancel rejects it. shownFields reads the cells
 * back in row order.
 */
#include "bugreport/ReportPreview.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// A value may be thousands of lines high: each name stands at the top of its
// row, beside the value's first line.
QTableWidgetItem *topLeftCell(const QString &text)
{
    auto *cell = new QTableWidgetItem(text);
    cell->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
    return cell;
}

} // namespace

ReportPreview::ReportPreview(const Fields &fields, QWidget *parent) : QDialog(parent), m_table(new QTableWidget(this))
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(QStringLiteral("Report Preview"));
    setWindowModality(Qt::WindowModal);
    resize(640, 480);

    auto *intro = new QLabel(QStringLiteral("This is everything the report sends. Nothing is sent unless you choose "
                                            "\"Send Report\"."),
                             this);
    intro->setTextFormat(Qt::PlainText);
    intro->setWordWrap(true);

    m_table->setColumnCount(2);
    // One row per field, in the given order; an empty list gives an empty table.
    m_table->setRowCount(int(fields.size()));
    m_table->setHorizontalHeaderLabels({QStringLiteral("Field"), QStringLiteral("Value")});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Pixel scrolling, so a row taller than the view can still be read part by part.
    m_table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setWordWrap(true);
    m_table->verticalHeader()->hide();
    // The name column fits its text and the value column takes the rest of the width.
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setStretchLastSection(true);
    for (int row = 0; row < fields.size(); ++row) {
        m_table->setItem(row, 0, topLeftCell(fields[row].first));
        m_table->setItem(row, 1, topLeftCell(fields[row].second));
    }
    // Runs after every cell is filled, so each row's height fits its wrapped value.
    m_table->resizeRowsToContents();

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *send = buttons->addButton(QStringLiteral("Send Report"), QDialogButtonBox::AcceptRole);
    send->setObjectName(QStringLiteral("btnSendReport"));
    send->setDefault(true);
    buttons->addButton(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    // exec() therefore returns Accepted only for Send Report.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(m_table, 1);
    layout->addWidget(buttons);
}

ReportPreview::Fields ReportPreview::shownFields() const
{
    Fields shown;
    for (int row = 0; row < m_table->rowCount(); ++row)
        shown.append({m_table->item(row, 0)->text(), m_table->item(row, 1)->text()});
    return shown;
}
