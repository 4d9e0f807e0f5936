// Builds the SMB settings pane 100 times through its layout table, and in
// the same run makes the same widget classes at the same rectangles 100 times
// in a bare loop (no names, texts, fonts, anchors, hooks or focus order), and
// reports the best of several alternating rounds of each, and their ratio.
#include "kit/canvas/TexturedButtonQVR.h"
#include "kit/canvas/UtilityButtonBar.h"
#include "kit/layout/TriStateCheckBox.h"
#include "kit/popup/ComboBoxUndo.h"
#include "kit/popup/PopupMenuQVR.h"
#include "kit/sidebar/SidebarListbox.h"
#include "kit/text/TextFieldUndo.h"
#include "panes/smb/ccSMBSettings.h"
#include "panes/smb/ccSMBSettingsLayout.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QStackedWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>

namespace {

constexpr int Panes = 100;
constexpr int Rounds = 9;

using Maker = QWidget *(*)(QWidget *, const ControlRow &);

// The bare widget of each kind of the table; the pane's own bar segments
// are utility button bars.
QWidget *bareWidget(Maker make, QWidget *parent)
{
    const std::pair<Maker, std::function<QWidget *(QWidget *)>> kinds[] = {
        {ControlTable::Label, [](QWidget *p) { return new QLabel(p); }},
        {ControlTable::Separator, [](QWidget *p) { return new QFrame(p); }},
        {ControlTable::CheckBox, [](QWidget *p) { return new TriStateCheckBox(p); }},
        {ControlTable::TexturedButton, [](QWidget *p) { return new TexturedButtonQVR(p); }},
        {ControlTable::SourceList, [](QWidget *p) { return new SidebarListbox(p); }},
        {ControlTable::make<TextFieldUndo>, [](QWidget *p) { return new TextFieldUndo(p); }},
        {ControlTable::make<PopupMenuQVR>, [](QWidget *p) { return new PopupMenuQVR(p); }},
        {ControlTable::ComboBox, [](QWidget *p) { return new ComboBoxUndo(p); }},
        {ControlTable::make<CanvasQVR>, [](QWidget *p) { return new CanvasQVR(p); }},
    };
    for (const auto &[maker, bare] : kinds) {
        if (maker == make)
            return bare(parent);
    }
    return new UtilityButtonBar(parent);
}

void buildBare()
{
    QWidget pane;
    QStackedWidget *pages = nullptr;
    for (const ControlRow &row : ccSMBSettingsLayout::Controls()) {
        QRect rect(row.rect.left, row.rect.top, row.rect.width, row.rect.height);
        QWidget *widget = nullptr;
        if (row.make == ControlTable::PagePanel) {
            pages = new QStackedWidget(&pane);
            for (int page = 0; page < row.list.pages; ++page)
                pages->addWidget(new QWidget);
            widget = pages;
        } else if (row.page > 0) {
            widget = bareWidget(row.make, pages->widget(row.page - 1));
            rect.translate(-pages->pos());
        } else {
            widget = bareWidget(row.make, &pane);
        }
        widget->setGeometry(rect);
    }
}

void buildThroughTable()
{
    ccSMBSettings pane;
}

// The time of Panes builds, in milliseconds.
double time(void (*build)())
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < Panes; ++i)
        build();
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Warm up: styles, fonts and the first allocations of each class.
    buildBare();
    buildThroughTable();
    // Rounds alternate, so a busy spell of the machine hits both alike.
    double bare = std::numeric_limits<double>::max();
    double table = bare;
    for (int round = 0; round < Rounds; ++round) {
        bare = std::min(bare, time(buildBare));
        table = std::min(table, time(buildThroughTable));
    }
    std::printf("%d SMB panes, best of %d rounds\n", Panes, Rounds);
    std::printf("bare loop:     %8.1f ms (%.3f ms a pane)\n", bare, bare / Panes);
    std::printf("through table: %8.1f ms (%.3f ms a pane)\n", table, table / Panes);
    std::printf("table / bare:  %8.2f\n", table / bare);
    return 0;
}
