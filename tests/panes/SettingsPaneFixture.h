#pragma once

#include "tests/kit/KitFixture.h"

#include <QApplication>
#include <QList>
#include <QTabBar>
#include <QTest>
#include <QWidget>

// A settings pane of class Pane, shown and active.
template <class Pane> class SettingsPaneFixture : public KitFixture
{
protected:
    void SetUp() override
    {
        KitFixture::SetUp();
        pane.show();
        pane.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&pane, 30000));
    }

    // The controls the layout made (array members each on their own); a tab
    // bar's scroll buttons belong to its tab panel.
    QList<QWidget *> controls() const
    {
        QList<QWidget *> made;
        for (QWidget *each : pane.template findChildren<QWidget *>()) {
            if (!each->objectName().isEmpty() && !each->objectName().startsWith(QLatin1String("qt_")) &&
                !qobject_cast<QTabBar *>(each->parentWidget()))
                made.append(each);
        }
        return made;
    }

    // The named control of the focus widget (an editable combo box's entry
    // is its line edit).
    static QString focusName()
    {
        QWidget *focus = QApplication::focusWidget();
        while (focus && focus->objectName().startsWith(QLatin1String("qt_")))
            focus = focus->parentWidget();
        return focus ? focus->objectName() : QString();
    }

    Pane pane;
};
