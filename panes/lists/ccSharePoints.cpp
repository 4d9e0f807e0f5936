#include "panes/lists/ccSharePoints.h"

ccSharePoints::ccSharePoints(QWidget *parent) : ContainerQVR(parent)
{
    resize(700, 485);
}

void ccSharePoints::LoadShareList(const QString &selectName)
{
    emit loadStarted(selectName);
}
