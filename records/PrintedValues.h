#pragma once

#include <QMap>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <initializer_list>

// What a user or group save writes for a value that an editor's field or
// list row was filled with from a record: while the field or row still holds
// the text it was filled with (the person left it, or an undo brought it
// back), every value dscl printed for it when the record was loaded, byte
// for byte (a CR or CR LF the editor shows as LF, or leaves off a field's
// end, stays; a one-value attribute that holds several values keeps them
// all); once the person has changed it, the text as the editor holds it.
namespace PrintedValues {

// What a field or row was filled with: the text it showed (for a row, its
// tag or its text, as its save reads it) and the values dscl printed for it.
struct Filled
{
    QString shown;
    QStringList printed;
};

// Whether a field or row filled so, now holding current, still carries its
// printed values.
bool carries(const QString &current, const Filled &filled);

// The values to write for it: the printed ones while it carries them, else
// current alone.
QStringList written(const QString &current, const Filled &filled);

// A one-value field of a form: the form's text, the attribute a save writes
// it to and the key under which the loader keeps the attribute's texts.
template <class Form> struct Field
{
    QString Form::*text;
    const char *attribute;
    const char *key;
};

// Puts into form.printed, under its attribute, every value record printed
// for each field that still holds the text it held in shown (the form as
// the editor filled it from record).
template <class Form, class Record>
void keepPrinted(Form &form, const Form &shown, const Record &record, std::initializer_list<Field<Form>> fields)
{
    for (const Field<Form> &field : fields) {
        const Filled filled{shown.*field.text, record.KeptTexts(field.key)};
        if (carries(form.*field.text, filled))
            form.printed.insert(QString::fromLatin1(field.attribute), filled.printed);
    }
}

// The values a save writes to attribute, whose field holds text: those in
// printed (a form's printed values) when the field carries them, else text.
QStringList valuesOf(const QMap<QString, QStringList> &printed, const char *attribute, const QString &text);

// The same for an attribute a save sets only when its field holds text:
// none for an empty text that carries no printed values.
QStringList optionalValuesOf(const QMap<QString, QStringList> &printed, const char *attribute, const QString &text);

} // namespace PrintedValues

Q_DECLARE_METATYPE(PrintedValues::Filled)
