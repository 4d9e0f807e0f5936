#include "panes/lists/ccGroups.h"

ccGroups::ccGroups(QWidget *parent) : ContainerQVR(parent)
{
    resize(700, 485);
}

void ccGroups::LoadGroupList(const QString &selectUUID)
{
    emit loadStarted(selectUUID);
}
