/*
 * Checks ExtensionRectControl's widget helpers: the backing scale factor of a widget's screen, the
 * height a label needs for its wrapped text, matching a widget's class against its own and its
 * base class names, and the dotted path from a window's class to a control. A null widget gives 1,
 * 0, false or an empty string. The high-resolution case reruns the test binary with
 * QT_SCALE_FACTOR set, because Qt reads that variable when the application starts.
 */
#include "common/ExtensionRectControl.h"

#include "tests/support/TempSystem.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QProcess>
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

namespace {

void setProductVersion(const TempSystem &system, const QString &version)
{
    QFile file(system.path(QStringLiteral("/System/Library/CoreServices/SystemVersion.plist")));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Rewrites the TempSystem copy of SystemVersion.plist with each 10.9.5 replaced by the given
    // version. resize(0) empties the file before the new bytes are written.
    const QByteArray plist = file.readAll().replace("10.9.5", version.toUtf8());
    file.resize(0);
    file.write(plist);
}

} // namespace

// Runs itself again on a screen of scale 2; the child checks the factor for
// the system version it is given.
TEST(ExtensionRectControl, BackingScaleFactorOfHighResolutionScreens)
{
    const QByteArray version = qgetenv("FERROLIN_TEST_PRODUCT_VERSION");
    // Only the child run has this variable set. The parent takes the loop below.
    if (!version.isEmpty()) {
        TempSystem system;
        setProductVersion(system, QString::fromUtf8(version));
        QWidget window;
        QPushButton button(&window);
        // At scale 2 the factor is 2, except for system version 10.6.8, which gets 1.
        EXPECT_FLOAT_EQ(BackingScaleFactorQVR(&button), version == "10.6.8" ? 1.0f : 2.0f);
        EXPECT_FLOAT_EQ(BackingScaleFactorQVR(nullptr), 1.0f);
        return;
    }
    for (const char *productVersion : {"10.9.5", "10.6.8"}) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
        environment.insert(QStringLiteral("FERROLIN_TEST_PRODUCT_VERSION"), QString::fromLatin1(productVersion));
        child.setProcessEnvironment(environment);
        // The gtest filter makes the child run only this test, which then takes the branch above.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=ExtensionRectControl.BackingScaleFactorOfHighResolutionScreens")});
        ASSERT_TRUE(child.waitForFinished(60000));
        EXPECT_EQ(child.exitCode(), 0) << productVersion << "\n" << child.readAll().toStdString();
    }
}

TEST(ExtensionRectControl, BestHeightFollowsTheWrappedText)
{
    QLabel label;
    // The 60-pixel width makes the long message below wrap over several lines.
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
    // Matching ignores letter case, as the lowercase qwidget shows, but needs the whole name: a
    // prefix or an empty name fails.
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
    // The unnamed central widget does not appear in the expected path, which holds the window
    // class followed by the named enclosing widgets.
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
