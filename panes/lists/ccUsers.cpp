#include "panes/lists/ccUsers.h"

ccUsers::ccUsers(QWidget *parent) : ContainerQVR(parent)
{
    resize(700, 485);
}

void ccUsers::LoadUserList(const QString &selectUUID)
{
    emit loadStarted(selectUUID);
}
