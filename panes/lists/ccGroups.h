#pragma once

#include "kit/ContainerQVR.h"

// The local groups pane, on the main window's third page.
// Until its controls are built it is an empty pane whose loader only
// reports that it ran.
class ccGroups : public ContainerQVR
{
    Q_OBJECT
public:
    explicit ccGroups(QWidget *parent = nullptr);

    // Reloads groups and users and selects the group of that identifier; "" the group selected before.
    void LoadGroupList(const QString &selectUUID);

signals:
    // Raised as a load begins, with the loader's argument.
    void loadStarted(const QString &selectUUID);
};
