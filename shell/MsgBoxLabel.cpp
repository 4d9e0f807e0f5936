/*
 * Shows a message text in a wrapping label and inserts zero-width spaces into runs too wide to
 * break. SetText records where each space goes in m_breaks. HeldAt uses that list to map positions
 * in the shown text back to positions in m_text. Selection and Copy rely on that mapping for
 * Ctrl+C and the X11 selection.
 */
#include "shell/MsgBoxLabel.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

// A zero-width space: a point where a line may break, which draws nothing.
constexpr QChar Break(0x200B);

} // namespace

MsgBoxLabel::MsgBoxLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
}

void MsgBoxLabel::SetText(const QString &text, qint32 width)
{
    const QFontMetrics metrics(font());
    m_text = text;
    m_breaks.clear();
    QString shown;
    QTextBoundaryFinder lines(QTextBoundaryFinder::Line, text);
    qsizetype start = 0;
    // Each part runs from one line-break opportunity to the next, that is, one word together with
    // its trailing spaces.
    for (qsizetype end = lines.toNextBoundary(); end != -1; end = lines.toNextBoundary()) {
        const QString part = text.mid(start, end - start);
        start = end;
        // Trailing spaces are left out of the measurement because they need not fit at the end of
        // a line.
        if (metrics.horizontalAdvance(part.trimmed()) <= width) {
            shown += part;
            continue;
        }
        // Grapheme boundaries keep a base character and its combining marks together, so no
        // inserted space splits them.
        QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, part);
        qsizetype from = 0;
        for (qsizetype to = characters.toNextBoundary(); to != -1; to = characters.toNextBoundary()) {
            if (from > 0) {
                // The recorded position is where the space lands in shown; the list stays
                // ascending because shown only grows.
                m_breaks.append(shown.size());
                shown += Break;
            }
            shown += part.mid(from, to - from);
            from = to;
        }
    }
    setText(shown);
}

qsizetype MsgBoxLabel::HeldAt(qsizetype shownAt) const
{
    // Subtracts the count of breaks that lie before shownAt. Example: shown is a, space, b, space,
    // c with breaks at 1 and 3. Position 4, just before c, has two breaks below it, so it maps to
    // 2 in m_text. Position 1 has none below it and maps to 1.
    return shownAt - (std::lower_bound(m_breaks.cbegin(), m_breaks.cend(), shownAt) - m_breaks.cbegin());
}

QString MsgBoxLabel::Selection() const
{
    if (!hasSelectedText())
        return {};
    const qsizetype from = selectionStart();
    // The end comes from the length of the selected text, which includes the breaks inside the
    // selection, so HeldAt has to remove breaks at both ends.
    const qsizetype to = from + selectedText().size();
    return m_text.mid(HeldAt(from), HeldAt(to) - HeldAt(from));
}

void MsgBoxLabel::Copy(QClipboard::Mode mode) const
{
    if (hasSelectedText())
        QGuiApplication::clipboard()->setText(Selection(), mode);
}

void MsgBoxLabel::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy)) {
        Copy(QClipboard::Clipboard);
        event->accept();
        return;
    }
    QLabel::keyPressEvent(event);
}

// Qt has just put the selection into the X11 selection, with the breaks.
void MsgBoxLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    // Replaces what Qt copied with the mapped text; this applies only on platforms that have a
    // selection clipboard.
    if (QGuiApplication::clipboard()->supportsSelection())
        Copy(QClipboard::Selection);
}
