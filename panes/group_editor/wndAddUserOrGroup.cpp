#include "panes/group_editor/wndAddUserOrGroup.h"

wndAddUserOrGroup::wndAddUserOrGroup(QWidget *parent) : WindowQVR(parent) {}
