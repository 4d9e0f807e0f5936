#pragma once

#include "platform/core/FolderItem.h"

#include <QAction>

// An item of the maker's applications menu: the application's name, its
// icon, checked for the running program. It enables itself on every pass;
// choosing it starts the application, or, for the running program, brings
// its windows forward.
class VorlekAppMenuItemQVR : public QAction
{
    Q_OBJECT
public:
    VorlekAppMenuItemQVR(const QString &text, const FolderItem &application, const QString &bundleUID, QObject *parent);

    QString BundleUID;
    FolderItem Tag;

    void Event_EnableMenu();
    void Event_Action();
};
