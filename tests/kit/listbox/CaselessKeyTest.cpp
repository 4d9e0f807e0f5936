#include "kit/listbox/CaselessKey.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

int sign(int value)
{
    return (value > 0) - (value < 0);
}

} // namespace

// Keys order every pair of texts as the case-insensitive comparison does:
// letters of several scripts, folds that leave the Latin-1 range, characters
// outside the basic plane (Deseret, whose letters fold) and prefixes.
TEST(CaselessKey, KeysOrderAsTheCaseInsensitiveComparison)
{
    const QStringList texts = {
        QString(),
        QStringLiteral("a"),
        QStringLiteral("A"),
        QStringLiteral("ab"),
        QStringLiteral("Ab "),
        QStringLiteral("b"),
        QStringLiteral("staff"),
        QStringLiteral("Staff"),
        QStringLiteral("STAFF2"),
        QStringLiteral("_www"),
        QStringLiteral("Group 00010"),
        QStringLiteral("group 0001"),
        QStringLiteral("\u00e4rzte"),
        QStringLiteral("\u00c4rzte"),
        QStringLiteral("stra\u00dfe"),
        QStringLiteral("STRASSE"),
        QStringLiteral("\u03c3\u03bf\u03c6\u03af\u03b1"),
        QStringLiteral("\u03a3\u039f\u03a6\u0399\u0391"),
        QStringLiteral("\u03c2"),
        QStringLiteral("\u0130stanbul"),
        QStringLiteral("\u0131stanbul"),
        QStringLiteral("istanbul"),
        QStringLiteral("\u01c4"),
        QStringLiteral("\u01c5"),
        QStringLiteral("\u01c6"),
        QStringLiteral("\u212a"),
        QStringLiteral("k"),
        QStringLiteral("\uff21"),
        QStringLiteral("\uff41"),
        QStringLiteral("\U00010400x"),
        QStringLiteral("\U00010428x"),
        QStringLiteral("\U00010428"),
        QStringLiteral("\U0001f600"),
        QStringLiteral("\ue000"),
        QString(QChar(0xd801)) /* a high surrogate alone */,
        QStringLiteral("z") + QChar(0xdc00) /* a low surrogate alone */,
    };
    for (const QString &a : texts) {
        for (const QString &b : texts) {
            EXPECT_EQ(sign(CaselessKey::of(a).compare(CaselessKey::of(b))), sign(a.compare(b, Qt::CaseInsensitive)))
                << a.toStdString() << " / " << b.toStdString();
        }
    }
}
