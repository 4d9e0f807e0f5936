#pragma once

#include <QFileDialog>
#include <QLineEdit>
#include <QString>

#include <gtest/gtest.h>

// Types the name or path into the file dialog's name field, as the user
// would. QFileDialog::selectFile is ignored while that field has the focus,
// which it gets at some turn of the event loop after the dialog shows.
inline void TypeFileName(QFileDialog *dialog, const QString &text)
{
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(text);
}
