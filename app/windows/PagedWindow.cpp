/*
 * Holds a window's content, its page panel, at chosen sizes by adding the chrome, the panel's
 * offset measured after a fresh layout. Content limits are stored and applied to the panel, and
 * with the chrome to the window. An animated page switch shows the last page, resizes in a nested
 * loop with widened limits, then restores the limits and shows the page. Toolbar changes run
 * through KeepContentSize so the content keeps its size.
 */
#include "app/windows/PagedWindow.h"

#include <QEventLoop>
#include <QLayout>
#include <QVariantAnimation>

namespace {

constexpr int ResizeMilliseconds = 150;

// Sets a widget's limits so that the minimum never passes the maximum on
// the way: per axis, a growing pair sets its maximum first.
void setLimits(QWidget *widget, QSize minimum, QSize maximum)
{
    // The maximum is capped so that a maximum plus chrome stays within what Qt takes.
    maximum = maximum.boundedTo(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    // Example: the maximum width is now 300 and the new pair is 400 to 600, so the maximum becomes
    // 600 before the minimum rises to 400.
    if (minimum.width() > widget->maximumWidth()) {
        widget->setMaximumWidth(maximum.width());
        widget->setMinimumWidth(minimum.width());
    } else {
        widget->setMinimumWidth(minimum.width());
        widget->setMaximumWidth(maximum.width());
    }
    if (minimum.height() > widget->maximumHeight()) {
        widget->setMaximumHeight(maximum.height());
        widget->setMinimumHeight(minimum.height());
    } else {
        widget->setMinimumHeight(minimum.height());
        widget->setMaximumHeight(maximum.height());
    }
}

} // namespace

PagedWindow::PagedWindow(qint32 panelCount, QSize designSize, QWidget *parent)
    : WindowQVR(parent), m_panel(new PagePanel(panelCount, designSize, this))
{
    m_panel->setObjectName(QStringLiteral("panMain"));
    setCentralWidget(m_panel);
    // Only stored here, so KeepContentSize has limits to restore before any SetContentLimits.
    m_limits = {designSize, designSize, true};
    ResizeContent(designSize);
}

QSize PagedWindow::Chrome()
{
    // Lay the window out now, also while it is hidden: the panel stands
    // right under the bars.
    layout()->invalidate();
    layout()->activate();
    // Example: a panel at (0, 40) makes a 500×300 content window 500×340.
    return QSize(m_panel->x(), m_panel->y());
}

QSize PagedWindow::ContentSize()
{
    return size() - Chrome();
}

void PagedWindow::ApplyLimits(QSize minimum, QSize maximum, bool resizable)
{
    const QSize chrome = Chrome();
    setLimits(m_panel, minimum, maximum);
    // Limits are always set while the window is resizable; it is made fixed only afterwards.
    ResizeableQVR(true);
    setLimits(this, minimum + chrome, maximum + chrome);
    if (!resizable)
        ResizeableQVR(false);
}

void PagedWindow::SetContentLimits(const ContentLimits &limits)
{
    ApplyLimits(limits.minimum, limits.maximum, limits.resizable);
    if (HasMaximizeBoxQVR() != limits.resizable)
        HasMaximizeBoxQVR(limits.resizable);
    // Stored after applying, so SmoothResizeMBS and KeepContentSize restore exactly these.
    m_limits = limits;
}

void PagedWindow::ResizeContent(QSize size)
{
    const QSize chrome = Chrome();
    Width(size.width() + chrome.width());
    Height(size.height() + chrome.height());
}

void PagedWindow::SmoothResizeMBS(qint32 width, qint32 height)
{
    const QSize target(width, height);
    const QSize start = ContentSize();
    if (start == target)
        return;
    // A hidden window jumps to the size and no loop runs.
    if (!isVisible()) {
        ResizeContent(target);
        return;
    }
    // The steps between the two sizes may lie outside the limits of both.
    const ContentLimits kept = m_limits;
    ApplyLimits(start.boundedTo(target), start.expandedTo(target), true);
    const QSize chrome = Chrome();
    QVariantAnimation animation;
    animation.setStartValue(start);
    animation.setEndValue(target);
    animation.setDuration(ResizeMilliseconds);
    connect(&animation, &QVariantAnimation::valueChanged, this,
            [this, chrome](const QVariant &value) { resize(value.toSize() + chrome); });
    QEventLoop loop;
    connect(&animation, &QVariantAnimation::finished, &loop, &QEventLoop::quit);
    // A window closed meanwhile is deleted only once the switch has ended.
    const bool deleteOnClose = testAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_DeleteOnClose, false);
    animation.start();
    // Runs until finished fires, about 150 ms; user input is held back, but timers and paints go
    // on.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    setAttribute(Qt::WA_DeleteOnClose, deleteOnClose);
    // A close during the loop is only acted on here, through deleteLater after this method
    // returns.
    if (deleteOnClose && ClosedForSureQVR)
        deleteLater();
    ApplyLimits(kept.minimum, kept.maximum, kept.resizable);
    // Set again in case restoring the limits moved the size.
    ResizeContent(target);
}

void PagedWindow::ShowPage(qint32 page, QSize target, const ContentLimits &limits, bool animate)
{
    const QSize start = ContentSize();
    // No animation when it is not asked for, the page is already shown, or the size stays the
    // same.
    if (!animate || page == m_panel->Value() || start == target) {
        SetContentLimits(limits);
        if (!animate && ContentSize() != target)
            ResizeContent(target);
        m_panel->Value(page);
        return;
    }
    m_switching = true;
    // The last page is shown while resizing; the real page appears only after the final size and
    // limits are set.
    m_panel->Value(m_panel->PanelCount() - 1);
    SmoothResizeMBS(target.width(), target.height());
    SetContentLimits(limits);
    ResizeContent(target);
    m_panel->Value(page);
    m_switching = false;
}

void PagedWindow::KeepContentSize(const std::function<void()> &change)
{
    // Example: hiding a 40-high toolbar shrinks the window by 40 and leaves the panel's size as it
    // was.
    const QSize content = ContentSize();
    change();
    SetContentLimits(m_limits);
    ResizeContent(content);
}

bool PagedWindow::ViewHideShowToolbar_Action()
{
    KeepContentSize([this] { WindowQVR::ViewHideShowToolbar_Action(); });
    return true;
}
