#pragma once

#include "kit/ContainerQVR.h"

// The local users pane, on the main window's second page.
// Until its controls are built it is an empty pane whose loader only
// reports that it ran.
class ccUsers : public ContainerQVR
{
    Q_OBJECT
public:
    explicit ccUsers(QWidget *parent = nullptr);

    // Reloads users and groups and selects the user of that identifier; "" the user selected before.
    void LoadUserList(const QString &selectUUID);

signals:
    // Raised as a load begins, with the loader's argument.
    void loadStarted(const QString &selectUUID);
};
