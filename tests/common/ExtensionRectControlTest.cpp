#include "common/ExtensionRectControl.h"

#include "tests/support/TempSystem.h"

#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace ExtensionRectControl;

TEST(ExtensionRectControl, BackingScaleFactorOfOrdinaryScreensAndNoWindow)
{
    TempSystem system;
    QWidget window;
    QPushButton button(&window);
    EXPECT_FLOAT_EQ(BackingScaleFactorQVR(&button), 1.0f);
    EXPECT_FLOAT_EQ(BackingScaleFactorQVR(nullptr), 1.0f);
}

TEST(ExtensionRectControl, BestHeightFollowsTheWrappedText)
{
    QLabel label;
    label.resize(60, 17);
    label.setText(QStringLiteral("OK"));
    const int oneLine = GetBestHeightQVR(&label);
    EXPECT_EQ(oneLine, QFontMetrics(label.font()).height());
    label.setText(QStringLiteral("The share point could not be saved because the folder is gone."));
    EXPECT_GE(GetBestHeightQVR(&label), 4 * oneLine) << "wrapped at the label's width, not clipped to its height";
    EXPECT_EQ(GetBestHeightQVR(nullptr), 0);
}

TEST(ExtensionRectControl, ClassMatchesOwnAndBaseClasses)
{
    QPushButton button;
    for (const char *name : {"QPushButton", "QAbstractButton", "QWidget", "QObject", "qwidget"})
        EXPECT_TRUE(ControlClassMatchesQVR(&button, QString::fromLatin1(name))) << name;
    for (const char *name : {"QLabel", "Push", ""})
        EXPECT_FALSE(ControlClassMatchesQVR(&button, QString::fromLatin1(name))) << name;
    EXPECT_FALSE(ControlClassMatchesQVR(nullptr, QStringLiteral("QWidget")));
}

TEST(ExtensionRectControl, PathNamesWindowClassThenEnclosingControls)
{
    QDialog dialog;
    QPushButton ok(&dialog);
    ok.setObjectName(QStringLiteral("btnOK"));
    EXPECT_EQ(PathToControlQVR(&ok), QStringLiteral("QDialog.btnOK"));

    QMainWindow window;
    auto *central = new QWidget;
    window.setCentralWidget(central);
    auto *pane = new QWidget(central);
    pane->setObjectName(QStringLiteral("ccShares"));
    auto *inner = new QWidget(pane);
    inner->setObjectName(QStringLiteral("myShareDetails"));
    auto *field = new QLabel(inner);
    field->setObjectName(QStringLiteral("lblName"));
    EXPECT_EQ(PathToControlQVR(field), QStringLiteral("QMainWindow.ccShares.myShareDetails.lblName"));
    EXPECT_EQ(PathToControlQVR(nullptr), QString());
}
