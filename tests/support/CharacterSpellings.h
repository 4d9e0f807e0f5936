#pragma once

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <optional>

// Ways a key or text of a property list in XML may spell a character, raw
// or as a reference, in the classes libplist reads apart, with the text it
// reads from them, or none when it refuses the whole list. Every reader of
// records must read them so, first in a key or text as inside one.
namespace CharacterSpellings {

struct Spelling
{
    const char *name;
    QByteArray xml;
    std::optional<QString> text;
};

inline QString character(char32_t code)
{
    return QStringView(QChar::fromUcs4(code)).toString();
}

inline const QList<Spelling> &all()
{
    const QChar feff(0xFEFF);
    static const QList<Spelling> spellings{
        {"U+FEFF as a hexadecimal reference", "&#xFEFF;", QString(feff)},
        {"U+FEFF as a decimal reference", "&#65279;", QString(feff)},
        {"U+FEFF raw", "\xEF\xBB\xBF", QString(feff)},
        {"two raw U+FEFF", "\xEF\xBB\xBF\xEF\xBB\xBF", QString(2, feff)},
        {"U+FEFF raw, then as a reference", "\xEF\xBB\xBF&#xfeff;", QString(2, feff)},
        {"U+FFFE", "&#xFFFE;", QString(QChar(0xFFFE))},
        {"U+FFFF", "&#xffff;", QString(QChar(0xFFFF))},
        {"U+FDD0", "&#64976;", QString(QChar(0xFDD0))},
        {"U+FFFE raw", "\xEF\xBF\xBE", QString(QChar(0xFFFE))},
        {"the last character", "&#x10FFFF;", character(0x10FFFF)},
        {"the last character in decimal", "&#1114111;", character(0x10FFFF)},
        {"past the plane", "&#x1F600;", character(0x1F600)},
        {"a control", "&#x9;", QStringLiteral("\t")},
        {"eight characters, leading zeros", "&#x000041;", QStringLiteral("A")},
        {"eight decimal characters", "&#0000065;", QStringLiteral("A")},
        {"one digit", "&#9;", QStringLiteral("\t")},
        {"an upper-case X", "&#X41;", QStringLiteral("A")},
        {"a sign", "&#+65;", QStringLiteral("A")},
        {"a surrogate", "&#xD800;", QString(3, QChar(0xFFFD))},
        {"nine characters", "&#x0000041;", std::nullopt},
        {"nine decimal characters", "&#00000065;", std::nullopt},
        {"twelve digits", "&#x00000000FEFF;", std::nullopt},
        {"NUL", "&#0;", std::nullopt},
        {"NUL in hexadecimal", "&#x0;", std::nullopt},
        {"past the last character", "&#x110000;", std::nullopt},
        {"past the last character in decimal", "&#1114112;", std::nullopt},
        {"past 32 bits", "&#x100000041;", std::nullopt},
        {"no digits", "&#x;", std::nullopt},
    };
    return spellings;
}

// A spelling placed first in a word, or inside it.
struct Placed
{
    const Spelling &spelling;
    bool first;

    // Whether libplist reads the list that holds it.
    bool readable() const { return spelling.text.has_value(); }
    // The word as the list spells it, and as it reads.
    QByteArray xml(const char *head, const char *tail) const
    {
        return first ? spelling.xml + head + tail : head + spelling.xml + tail;
    }
    QString text(const char *head, const char *tail) const
    {
        return first ? *spelling.text + head + tail : head + *spelling.text + tail;
    }
};

// Runs check for every spelling, first and inside, each under a trace.
template <typename Check> void forEach(const Check &check)
{
    for (const Spelling &spelling : all()) {
        SCOPED_TRACE(spelling.name);
        for (const bool first : {true, false}) {
            SCOPED_TRACE(first ? "first" : "inside");
            check(Placed{spelling, first});
        }
    }
}

} // namespace CharacterSpellings
