/*
 * Tests the CoreEngine helpers that move settings between property-list dictionaries and Qt
 * widgets. They read a value as text, as a check state or as a list of texts, and they save widget
 * states back into a dictionary. settings builds one dictionary holding every value type the
 * readers meet. A missing key or a non-dictionary gives the caller's default, while a key that is
 * present but of another type gives an empty result.
 */
#include "common/engine/CoreEngine.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include <gtest/gtest.h>

using namespace CoreEngine;

namespace {

// Built afresh on each call, so no test can change another test's input.
PlistValue settings()
{
    PlistValue dictionary = PlistValue::dictionary();
    dictionary.insert(QStringLiteral("empty"), PlistValue::fromString(QString()));
    dictionary.insert(QStringLiteral("text"), PlistValue::fromString(QStringLiteral("WORKGROUP")));
    dictionary.insert(QStringLiteral("number"), PlistValue::fromInteger(139));
    dictionary.insert(QStringLiteral("flag"), PlistValue::fromBoolean(true));
    dictionary.insert(QStringLiteral("off"), PlistValue::fromBoolean(false));
    dictionary.insert(QStringLiteral("one"), PlistValue::fromString(QStringLiteral("1")));
    dictionary.insert(QStringLiteral("yes"), PlistValue::fromString(QStringLiteral("yes")));
    dictionary.insert(QStringLiteral("zero text"), PlistValue::fromString(QStringLiteral("0")));
    dictionary.insert(QStringLiteral("zero"), PlistValue::fromInteger(0));
    dictionary.insert(QStringLiteral("dictionary"), PlistValue::dictionary());
    dictionary.insert(QStringLiteral("list"),
                      PlistValue::array({PlistValue::fromString(QStringLiteral("a")), PlistValue::fromInteger(5),
                                         PlistValue::fromBoolean(true)}));
    return dictionary;
}

TEST(CoreEngine, TextsReadWithTheCallersDefaultForMissingKeys)
{
    // The integer 139 reads as "139", true as "Yes" and false as "No". The array reads as empty
    // text rather than the default, because its key exists.
    const std::pair<const char *, const char *> cases[] = {
        {"empty", ""}, {"text", "WORKGROUP"}, {"number", "139"},      {"flag", "Yes"},
        {"off", "No"}, {"list", ""},          {"missing", "default"},
    };
    for (const auto &[key, expected] : cases)
        EXPECT_EQ(CFGetValueQVR(settings(), QLatin1String(key), QStringLiteral("default")), QLatin1String(expected))
            << key;
    // A null PlistValue has no keys, so the default is returned.
    EXPECT_EQ(CFGetValueQVR(PlistValue(), QStringLiteral("text"), QStringLiteral("d")), QStringLiteral("d"));
}

TEST(CoreEngine, CheckBoxStatesReadByTheBooleanRule)
{
    // "1", "yes" and true give Checked. "0", 0, false and a dictionary give Unchecked. Only a
    // missing key gives PartiallyChecked, leaving a tristate box unset.
    const std::pair<const char *, Qt::CheckState> cases[] = {
        {"one", Qt::Checked},          {"yes", Qt::Checked},
        {"flag", Qt::Checked},         {"zero text", Qt::Unchecked},
        {"zero", Qt::Unchecked},       {"off", Qt::Unchecked},
        {"dictionary", Qt::Unchecked}, {"missing", Qt::PartiallyChecked},
    };
    for (const auto &[key, state] : cases)
        EXPECT_EQ(CFGetValueQVR(settings(), QLatin1String(key)), state) << key;
    EXPECT_EQ(CFGetValueQVR(PlistValue(), QStringLiteral("one")), Qt::PartiallyChecked);
}

TEST(CoreEngine, ArraysReadAsTextsAndOtherEntriesAsNothing)
{
    // Each element goes through the text rule: 5 becomes "5" and true becomes "Yes".
    EXPECT_EQ(CFGetValueArrayQVR(settings(), QStringLiteral("list")),
              (QStringList{QStringLiteral("a"), QStringLiteral("5"), QStringLiteral("Yes")}));
    EXPECT_EQ(CFGetValueArrayQVR(settings(), QStringLiteral("text")), QStringList());
    EXPECT_EQ(CFGetValueArrayQVR(settings(), QStringLiteral("missing")), QStringList());
    EXPECT_EQ(CFGetValueArrayQVR(PlistValue(), QStringLiteral("list")), QStringList());
}

TEST(CoreEngine, OnlyWhatTheUserSetIsSaved)
{
    // A single space is saved as it stands, so text is not trimmed before the empty check.
    QComboBox spaceCombo;
    spaceCombo.setEditable(true);
    spaceCombo.setEditText(QStringLiteral(" "));
    QLineEdit emptyField;
    QLineEdit portField(QStringLiteral("445"));
    QCheckBox indeterminate;
    indeterminate.setTristate(true);
    // A partially checked box saves nothing, while an unchecked box saves false.
    indeterminate.setCheckState(Qt::PartiallyChecked);
    QCheckBox unchecked;
    QCheckBox checked;
    checked.setChecked(true);
    // An empty list widget saves nothing.
    QListWidget list;

    PlistValue saved = PlistValue::dictionary();
    CFSetDictValueQVR(saved, &spaceCombo, QStringLiteral("combo"));
    CFSetDictValueQVR(saved, &emptyField, QStringLiteral("empty"));
    CFSetDictValueQVR(saved, &portField, QStringLiteral("port"));
    CFSetDictValueQVR(saved, &indeterminate, QStringLiteral("indeterminate"));
    CFSetDictValueQVR(saved, &unchecked, QStringLiteral("unchecked"));
    CFSetDictValueQVR(saved, &checked, QStringLiteral("checked"));
    CFSetDictValueQVR(saved, &list, QStringLiteral("list"));

    PlistValue expected = PlistValue::dictionary();
    expected.insert(QStringLiteral("combo"), PlistValue::fromString(QStringLiteral(" ")));
    expected.insert(QStringLiteral("port"), PlistValue::fromString(QStringLiteral("445")));
    expected.insert(QStringLiteral("unchecked"), PlistValue::fromBoolean(false));
    expected.insert(QStringLiteral("checked"), PlistValue::fromBoolean(true));
    // Equality with a four-key dictionary shows that the empty field, the indeterminate box and
    // the empty list added no keys.
    EXPECT_EQ(saved, expected);

    portField.setText(QStringLiteral("139"));
    // Saving the same key again replaces the earlier value.
    CFSetDictValueQVR(saved, &portField, QStringLiteral("port"));
    EXPECT_EQ(saved.value(QStringLiteral("port")).string(), QStringLiteral("139"));
}

TEST(CoreEngine, BooleansAsIntegers)
{
    EXPECT_EQ(Boolean2Integer(true), 1);
    EXPECT_EQ(Boolean2Integer(false), 0);
}

} // namespace
