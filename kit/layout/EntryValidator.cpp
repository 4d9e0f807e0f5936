#include "kit/layout/EntryValidator.h"

#include <QLineEdit>

#include <algorithm>

namespace {

qsizetype nonDigits(const QString &text)
{
    return std::count_if(text.cbegin(), text.cend(), [](QChar c) { return c < u'0' || c > u'9'; });
}

// How many characters two texts share at their start.
qsizetype commonStart(const QString &a, const QString &b)
{
    return std::mismatch(a.cbegin(), a.cbegin() + std::min(a.size(), b.size()), b.cbegin()).first - a.cbegin();
}

} // namespace

EntryValidator::EntryValidator(QLineEdit *field, bool digitsOnly, int limit)
    : QValidator(field), m_field(field), m_digitsOnly(digitsOnly), m_limit(limit), m_before(field->text())
{
    connect(field, &QLineEdit::textChanged, this, [this](const QString &text) { m_before = text; });
}

QValidator::State EntryValidator::validate(QString &input, int &pos) const
{
    // setText empties the field's undo history before the new text is
    // validated, and every typed, pasted or dropped change adds to it: a
    // change with nothing to undo is set by code.
    if (!m_field->isUndoAvailable())
        return Acceptable;
    if (m_digitsOnly && nonDigits(input) > nonDigits(m_before))
        return Invalid;
    const qsizetype most = std::max<qsizetype>(m_limit, m_before.size());
    if (m_limit > 0 && input.size() > most)
        return KeepWhatFits(input, pos, most);
    return Acceptable;
}

// The change put new text before pos in place of part of the text before
// it: what follows pos was there before, and so was what both texts start
// with. Of the new text, what fits in most characters stays, so a long
// paste is cut rather than refused; when nothing fits the change is refused.
QValidator::State EntryValidator::KeepWhatFits(QString &input, int &pos, qsizetype most) const
{
    const QString after = input.mid(pos);
    if (!m_before.endsWith(after))
        return Invalid;
    const qsizetype start = commonStart(m_before.chopped(after.size()), input.left(pos));
    const qsizetype room = most - start - after.size();
    QString added = input.mid(start, pos - start).left(std::max<qsizetype>(room, 0));
    if (!added.isEmpty() && added.back().isHighSurrogate())
        added.chop(1);
    if (added.isEmpty())
        return Invalid;
    input = input.left(start) + added + after;
    pos = int(start + added.size());
    return Acceptable;
}
