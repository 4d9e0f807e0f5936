#include "kit/layout/EntryValidator.h"

#include <QLineEdit>

#include <algorithm>

namespace {

qsizetype nonDigits(const QString &text)
{
    return std::count_if(text.cbegin(), text.cend(), [](QChar c) { return c < u'0' || c > u'9'; });
}

} // namespace

EntryValidator::EntryValidator(QLineEdit *field, bool digitsOnly, int limit)
    : QValidator(field), m_field(field), m_digitsOnly(digitsOnly), m_limit(limit), m_before(field->text())
{
    connect(field, &QLineEdit::textChanged, this, [this](const QString &text) { m_before = text; });
}

QValidator::State EntryValidator::validate(QString &input, int &) const
{
    // setText empties the field's undo history before the new text is
    // validated, and every typed, pasted or dropped change adds to it: a
    // change with nothing to undo is set by code.
    if (!m_field->isUndoAvailable())
        return Acceptable;
    if (m_limit > 0 && input.size() > m_limit && input.size() > m_before.size())
        return Invalid;
    if (m_digitsOnly && nonDigits(input) > nonDigits(m_before))
        return Invalid;
    return Acceptable;
}
