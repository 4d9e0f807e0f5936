#pragma once

#include "app/windows/PagePanel.h"
#include "kit/window/WindowQVR.h"

#include <functional>

// The base of the main and Preferences windows. A page panel, panMain,
// fills the window under its menu bar and toolbar, and the window's sizes
// are the panel's: its content size and limits. The last page is blank: an
// animated page switch shows it while the window changes size.
class PagedWindow : public WindowQVR
{
    Q_OBJECT
public:
    struct ContentLimits
    {
        QSize minimum;
        QSize maximum;
        bool resizable = true;
    };

    PagePanel *panMain() const { return m_panel; }

    // The page panel's size: the window's less the menu bar and toolbar.
    QSize ContentSize();
    // The content's limits and whether the user may resize the window; the
    // window has a zoom button exactly when it is resizable.
    void SetContentLimits(const ContentLimits &limits);
    const ContentLimits &GetContentLimits() const { return m_limits; }
    // Resizes the content at once: the width, then the height.
    void ResizeContent(QSize size);
    // Resizes the content with a short animation while the window is shown,
    // else at once; returns when the size is reached. User input waits
    // meanwhile.
    void SmoothResizeMBS(qint32 width, qint32 height);
    // True while an animated page switch runs.
    bool IsSwitching() const { return m_switching; }

    // Hides or shows the toolbar; the content keeps its size.
    bool ViewHideShowToolbar_Action() override;

protected:
    // designSize is the content size the window and its pages are laid out
    // for; the last of the panelCount pages is the blank one.
    PagedWindow(qint32 panelCount, QSize designSize, QWidget *parent = nullptr);

    // Shows page at the content size target (within limits). Animated, the
    // page already shown stays and keeps its size; any other page shows
    // after the window has reached the target, through the blank page when
    // the size changes. Not animated, the window takes the size at once.
    void ShowPage(qint32 page, QSize target, const ContentLimits &limits, bool animate);
    // Runs a change of the window's bars (the toolbar built, shown or
    // hidden) keeping the content's size and limits.
    void KeepContentSize(const std::function<void()> &change);

private:
    // The menu bar's and toolbar's share of the window's size.
    QSize Chrome();
    void ApplyLimits(QSize minimum, QSize maximum, bool resizable);

    PagePanel *m_panel;
    ContentLimits m_limits;
    bool m_switching = false;
};
