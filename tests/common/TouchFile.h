#pragma once

#include "platform/core/FolderItem.h"

#include <QFile>

#include <gtest/gtest.h>

// A small file made at the path, for tests that need something to find.
inline FolderItem touchFile(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("text");
    return FolderItem(path);
}
