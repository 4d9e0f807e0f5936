#pragma once

#include <QClipboard>
#include <QLabel>
#include <QList>

// A label of the message window: plain text that wraps, selectable with the
// mouse. A part of the text without a break point of its own (a long share
// name) that is wider than the label gets one between every two characters
// (a zero-width space), so that it wraps instead of being cut at the label's
// edge. Copying (Ctrl+C, the X11 selection) copies the text as the message
// holds it, without those spaces.
class MsgBoxLabel : public QLabel
{
    Q_OBJECT
public:
    explicit MsgBoxLabel(QWidget *parent = nullptr);

    // Shows the text, breakable anywhere where it would not fit in width.
    void SetText(const QString &text, qint32 width);
    // The selected part of the text as the message holds it.
    QString Selection() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void Copy(QClipboard::Mode mode) const;
    // The place in the message's text of a place in the shown text.
    qsizetype HeldAt(qsizetype shownAt) const;

    QString m_text;
    // Where the shown text holds an added zero-width space, in order.
    QList<qsizetype> m_breaks;
};
