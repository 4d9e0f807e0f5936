#pragma once

#include "kit/ContainerQVR.h"

// The share points pane, on the main window's first page.
// Until its controls are built it is an empty pane whose loader only
// reports that it ran.
class ccSharePoints : public ContainerQVR
{
    Q_OBJECT
public:
    explicit ccSharePoints(QWidget *parent = nullptr);

    // Reloads users, groups and share points and selects the share point of that record name; "" selects none.
    void LoadShareList(const QString &selectName);

signals:
    // Raised as a load begins, with the loader's argument.
    void loadStarted(const QString &selectName);
};
