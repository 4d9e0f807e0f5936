#pragma once

#include <QDialog>
#include <QList>
#include <QPair>
#include <QString>

class QTableWidget;

// Shows the user, before anything leaves the machine, every field of a
// report exactly as it will be posted: a read-only, scrollable table of
// names and values, with "Send Report" (the default button) and "Cancel".
// Window-modal on the report window.
class ReportPreview : public QDialog
{
    Q_OBJECT
public:
    using Fields = QList<QPair<QString, QString>>;

    ReportPreview(const Fields &fields, QWidget *parent);

    QTableWidget *table() const { return m_table; }
    // What the table shows, row by row.
    Fields shownFields() const;

private:
    QTableWidget *m_table;
};
