#pragma once

#include "platform/core/FakeAuthorization.h"
#include "tests/support/AuthorizationScope.h"
#include "tests/support/BatchDocument.h"
#include "tests/support/PrivateTemporaryFolder.h"
#include "tests/support/Recorders.h"
#include "tests/support/TempSystem.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <memory>

#include <gtest/gtest.h>

// What the settings panes' data tests share, made before the pane: a fresh
// temporary folder and system root, the message recorder, and the scripted
// authorization that plays the person at the password dialog and records
// each batch; then the pane, shown.
template <class Pane> class SettingsSaveFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pane.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane, 30000));
    }

    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    static void click(QWidget *button) { QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center()); }
    // A check box is clicked on its box.
    static void tick(QCheckBox *box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); }
    // Shows the sidebar row's page.
    void page(int row)
    {
        pane.lstNavigation()->SetListIndex(row);
        QApplication::processEvents();
    }
    // The one batch the save handed to the helper tool.
    QList<BatchCommand> batch() const
    {
        EXPECT_EQ(script->executions.size(), 1);
        return script->executions.isEmpty() ? QList<BatchCommand>{} : decodeBatch(script->executions.first().value(1));
    }

    PrivateTemporaryFolder temporary;
    TempSystem system;
    Recorders recorder;
    std::shared_ptr<FakeAuthorization::Script> script = std::make_shared<FakeAuthorization::Script>();
    AuthorizationScope authorization{FakeAuthorization::factory(script)};
    Pane pane;
};
