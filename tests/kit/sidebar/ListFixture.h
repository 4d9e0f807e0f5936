#pragma once

#include "tests/kit/KitFixture.h"

#include "common/pictures/BundlePictures.h"
#include "common/prefs/CFPreferences.h"
#include "kit/layout/ControlFont.h"
#include "kit/sidebar/HighlightColors.h"
#include "kit/sidebar/SidebarListbox.h"

#include <QImage>
#include <QTest>
#include <QWidget>

inline void PrintTo(const QColor &color, std::ostream *out)
{
    *out << color.name().toStdString();
}

// A shown, active window holding a list of 10 visible rows of 18 pixels,
// 200 wide, without scroll bars; a second window to take the activation
// away. Highlight colours are the test's own.
class ListFixture : public KitFixture
{
protected:
    static constexpr int Width = 200;
    static constexpr int RowHeight = 18;
    static constexpr int VisibleRows = 10;
    inline static const QColor Dark{0x11, 0x22, 0x33};
    inline static const QColor Inactive{0x44, 0x55, 0x66};

    void SetUp() override
    {
        KitFixture::SetUp();
        CoreApplication::SetDarkHighlightColor(Dark);
        CoreApplication::SetInactiveHighlightColor(Inactive);
        makeList();
    }

    void TearDown() override
    {
        setThemeVariant(PlistValue());
        CoreApplication::SetDarkHighlightColor(QColor());
        CoreApplication::SetInactiveHighlightColor(QColor());
        delete window;
        KitFixture::TearDown();
    }

    // A new list (and window), shown unless asked not to; the theme is read
    // as the list is made, and the list's rows get their records when it is
    // first shown, so rows come after.
    void makeList(bool shown = true)
    {
        delete window;
        window = new QWidget;
        window->resize(Width + 20, RowHeight * VisibleRows);
        list = new SidebarListbox(window);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setGeometry(0, 0, Width, RowHeight * VisibleRows);
        list->SetRowHeight(RowHeight);
        other = new QWidget(window);
        other->setFocusPolicy(Qt::StrongFocus);
        other->setGeometry(Width, 0, 20, 20);
        if (shown)
            show();
    }

    void show()
    {
        window->show();
        activate(window);
    }

    static void activate(QWidget *target)
    {
        target->activateWindow();
        QApplication::setActiveWindow(target);
        ASSERT_TRUE(QTest::qWaitForWindowActive(target, 30000));
    }

    static void setThemeVariant(const PlistValue &variant)
    {
        CFPreferences::setAppValue(QStringLiteral("AppleAquaColorVariant"), variant,
                                   QStringLiteral(".GlobalPreferences"));
    }

    // n plain rows "row 0" ... with the tag of their number.
    void addRows(int n)
    {
        for (int i = 0; i < n; ++i)
            list->AddRowSmartQVR(QStringLiteral("row %1").arg(i), false, i, PictureQVR(), 0);
    }

    QImage shot() const { return list->viewport()->grab().toImage(); }

    // The colour at a point of the list (device pixels at the point's top left).
    static QColor at(const QImage &image, int x, int y)
    {
        const qreal scale = image.devicePixelRatio();
        return image.pixelColor(int(x * scale), int(y * scale));
    }

    QWidget *window = nullptr;
    SidebarListbox *list = nullptr;
    QWidget *other = nullptr;
};
