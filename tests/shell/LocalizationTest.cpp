/*
 * Checks two parts of text localization: LocalizeQVR, which fills caret-numbered placeholders from
 * an argument list, and LocalizedTexts::Text, which looks a key up through installed Qt
 * translators and otherwise returns a built-in English string. The placeholder cases fix the
 * replacement order. Argument i replaces every "^i" in the text as it stands after the earlier
 * passes, so text brought in by an earlier argument can still be filled later, but never the
 * reverse. The translator case installs and then removes a QTranslator so the fallback is seen
 * before and after it.
 */
#include "shell/GlobalLocalization.h"
#include "shell/LocalizedTexts.h"

#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

// One table row: a label printed on failure, the template, its arguments and the expected result.
struct LocalizeCase
{
    const char *what;
    QString text;
    QStringList args;
    QString expected;
};

TEST(LocalizeQVR, FillsPlaceholdersPassByPass)
{
    // Trace of "^10" with a, b, c: pass 0 finds no "^0", pass 1 turns "^1" into "b" and leaves
    // "b0", and pass 2 finds nothing to match.
    const LocalizeCase cases[] = {
        {"one argument", "Version ^0", {"2.0.1"}, "Version 2.0.1"},
        {"no arguments: unchanged", "Error Code: ^0", {}, "Error Code: ^0"},
        {"a placeholder used twice", "^0 and ^0 again", {"x"}, "x and x again"},
        {"a placeholder without argument stays", "^0 then ^1", {"a"}, "a then ^1"},
        {"a later pass fills what argument 0 brought", "[^0] [^1]", {"A^1", "B"}, "[AB] [B]"},
        {"an earlier placeholder inside argument 1 stays", "[^0] [^1]", {"A", "B^0"}, "[A] [B^0]"},
        {"index ten is index one and a digit", "^10", {"a", "b", "c"}, "b0"},
        {"an empty argument removes its placeholder", "Last Checked: ^0", {""}, "Last Checked: "},
        {"an argument is not searched again in its own pass", "^0", {"^0^0"}, "^0^0"},
        {"three arguments, out of order", "^2-^0-^1", {"a", "b", "c"}, "c-a-b"},
    };
    for (const LocalizeCase &c : cases)
        EXPECT_EQ(GlobalLocalization::LocalizeQVR(c.text, c.args), c.expected) << c.what;
}

TEST(LocalizeQVR, TakesItsArgumentsAsAVariadicList)
{
    // Arguments may mix a char literal and a QString; with no arguments at all, the text comes
    // back as given.
    EXPECT_EQ(GlobalLocalization::LocalizeQVR(QStringLiteral("^0 of ^1"), "3", QStringLiteral("4")), "3 of 4");
    EXPECT_EQ(GlobalLocalization::LocalizeQVR(QStringLiteral("Error Code: ^0")), "Error Code: ^0");
}

// A translator that knows one key.
class OneTranslation : public QTranslator
{
public:
    bool isEmpty() const override { return false; }
    // Answers only its one context and key. The empty string it returns for every other key lets
    // Text fall back to English, as the wndSuggestUpgrade lookup shows.
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        if (QByteArray(context) == "Ferrolin" && QByteArray(source) == "wndAbout.kLocal_Version")
            return QStringLiteral("Ausgabe ^0");
        return {};
    }
};

TEST(LocalizedTexts, GivesTheTranslationElseTheEnglishDefault)
{
    EXPECT_EQ(LocalizedTexts::Text(QStringLiteral("wndAbout.kLocal_Version")), "Version ^0");
    EXPECT_TRUE(LocalizedTexts::Text(QStringLiteral("CoreApplication.kLocal_CannotCheckUpdatesWhileInProgress"))
                    .contains(QStringLiteral("progress.\r\rPlease wait")));
    EXPECT_EQ(LocalizedTexts::Text(QStringLiteral("Nobody.kLocal_Nothing")), QString());

    OneTranslation german;
    QCoreApplication::installTranslator(&german);
    EXPECT_EQ(LocalizedTexts::Text(QStringLiteral("wndAbout.kLocal_Version")), "Ausgabe ^0");
    EXPECT_EQ(LocalizedTexts::Text(QStringLiteral("wndSuggestUpgrade.kLocal_WindowTitle")),
              "Unsupported Operating System");
    QCoreApplication::removeTranslator(&german);
    EXPECT_EQ(LocalizedTexts::Text(QStringLiteral("wndAbout.kLocal_Version")), "Version ^0");
}

} // namespace
