// The control size checks of WindowQVR: in debugging mode, every control
// whose height is not the standard height of its kind is reported.

#include "kit/window/WindowQVR.h"

#include "common/ExtensionRectControl.h"
#include "common/core/DebugLog.h"
#include "common/prefs/GlobalMethodsDebugging.h"
#include "kit/canvas/CanvasQVR.h"
#include "kit/layout/ControlFont.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>

#include <optional>

namespace {

// True when the control's font name is SmallSystem, compared without regard to case.
bool isSmallSystem(const QWidget *control)
{
    return ControlFont::Name(control).compare(ControlFont::SmallSystem, Qt::CaseInsensitive) == 0;
}

// Only an editable combo box counts; a pop-up combo box reaches the plain QComboBox row further
// down.
bool isComboBox(const QWidget *control)
{
    const auto *combo = qobject_cast<const QComboBox *>(control);
    return combo && combo->isEditable();
}

// The standard height of the control's kind, the first row that matches;
// none for a kind without one.
std::optional<qint32> expectedHeight(const QWidget *control)
{
    const qint32 height = control->height();
    // Rows are tried in order and the first match wins, so a kind matched here never reaches a
    // later row.
    if (qobject_cast<const QPushButton *>(control) && isSmallSystem(control))
        return 19;
    if (auto *bevel = qobject_cast<const QToolButton *>(control);
        bevel && isSmallSystem(control) && !bevel->text().isEmpty())
        return 20;
    // An editable combo box 20 high skips this row and falls to the QComboBox row below, which
    // expects 20, or 19 in SmallSystem; at any other height it should be 19.
    if (isComboBox(control) && height != 20)
        return 19;
    if (qobject_cast<const QSlider *>(control))
        return 23;
    // A label's standard height is whatever ExtensionRectControl computes for that label, not a
    // fixed number.
    if (auto *label = qobject_cast<const QLabel *>(control))
        return ExtensionRectControl::GetBestHeightQVR(label);
    if (qobject_cast<const QCheckBox *>(control))
        return 20;
    if (qobject_cast<const QComboBox *>(control))
        return isSmallSystem(control) ? 19 : 20;
    if (qobject_cast<const QRadioButton *>(control))
        return 20;
    return std::nullopt;
}

// A label sized to whole lines of its font at the default size passes.
bool isWholeLines(const QLabel *label)
{
    // A label with its own text size, or with no height, never passes here. Example: a SmallSystem
    // label 28 high is two 14-pixel lines, 28 % 14 == 0, so it passes; one 30 high does not.
    if (ControlFont::Size(label) != 0 || label->height() <= 0)
        return false;
    const qint32 line = isSmallSystem(label) ? 14 : 17;
    return label->height() % line == 0;
}

bool isImageWell(const QWidget *control)
{
    auto *label = qobject_cast<const QLabel *>(control);
    return label && !label->pixmap().isNull();
}

} // namespace

void WindowQVR::AdjustControlHeightForWin32QVR(QWidget *control)
{
    Q_UNUSED(control)
}

void WindowQVR::DebugCheckControlHeightsMacQVR(QWidget *control)
{
    if (!GlobalMethods::DebuggingEnabledQVR())
        return;
    // Canvases and labels that show a pixmap have no standard height and are never reported.
    if (qobject_cast<CanvasQVR *>(control) || isImageWell(control))
        return;
    const std::optional<qint32> expected = expectedHeight(control);
    // Kinds with no standard height, and controls already at their standard height, are not
    // reported.
    if (!expected || *expected == control->height())
        return;
    QString suffix;
    // A label whose height is whole lines of its font is accepted even when it differs from its
    // best height; otherwise its text is added to the report to tell it apart.
    if (auto *label = qobject_cast<QLabel *>(control)) {
        if (isWholeLines(label))
            return;
        suffix = QStringLiteral("; Contents: ") + label->text();
    }
    DebugLog::write(QStringLiteral("Invalid Control Height (is: %1; should be: %2) on %3%4")
                        .arg(control->height())
                        .arg(*expected)
                        .arg(ExtensionRectControl::PathToControlQVR(control), suffix));
}
