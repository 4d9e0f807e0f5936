#pragma once

#include <QString>
#include <QValidator>

class QLineEdit;

// The rules a layout gives a text field, held to what a person types, pastes
// or drops: digits only, and at most limit characters (0: no limit). Text
// that code sets (QLineEdit::setText, as a load does) is taken whole, so a
// stored value longer than the limit, or holding other characters, is shown
// and saved back as it is. An edit of such a value may shorten it or replace
// part of it, but never make it longer or add a character that is no digit.
// A paste (or drop) longer than the room left keeps what fits; one that
// brings a character the mask refuses is refused whole.
class EntryValidator : public QValidator
{
public:
    EntryValidator(QLineEdit *field, bool digitsOnly, int limit);

    State validate(QString &input, int &pos) const override;

private:
    State KeepWhatFits(QString &input, int &pos, qsizetype most) const;

    QLineEdit *m_field;
    bool m_digitsOnly;
    int m_limit;
    // The field's text before the change being validated.
    QString m_before;
};
