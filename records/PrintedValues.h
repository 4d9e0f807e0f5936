#pragma once

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <utility>

// What a user or group save writes for one attribute: a value the person
// left as the editor showed it goes back as dscl printed it when the record
// was loaded, byte for byte (a CR or CR LF the editor shows as LF, or
// leaves off a single-line field's end, stays); only a value the person
// entered or changed is written as the editor holds it.
namespace PrintedValues {

// The entries to write for a list: current are the editor's entries now,
// shown its entries when the record was shown, one for each printed value,
// in order. Each current entry equal to a shown one not taken yet by an
// earlier entry is that shown entry's printed value; every other is written
// as it is. Order and count follow current.
QStringList asPrinted(const QStringList &current, const QStringList &shown, const QStringList &printed);

// The same for a field that shows the first printed value.
QString asPrinted(const QString &current, const QString &shown, const QStringList &printed);

// Takes every field of written (a form of the editor's, the values it holds
// now) that is the same in shown (the form as the editor filled it from
// record) as record printed it: fields are the form's fields (texts or
// lists of texts), each with the key of its attribute.
template <class Form, class Record, class Field>
void keepPrinted(Form &written, const Form &shown, const Record &record,
                 std::initializer_list<std::pair<Field Form::*, const char *>> fields)
{
    for (const auto &[field, key] : fields)
        written.*field = asPrinted(written.*field, shown.*field, record.KeptTexts(key));
}

} // namespace PrintedValues
