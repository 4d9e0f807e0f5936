#pragma once

#include "kit/text/TextAreaUndo.h"
#include "kit/text/TextFieldUndo.h"

#include <QTest>

#include <gtest/gtest.h>

#include <optional>

// Presses Ctrl+Z in every text field and text area of the editor, the focus
// in each as a person's would be: each must keep the text it shows. Gives
// the number of controls tried.
inline int undoEveryTextControl(const QWidget *editor)
{
    const auto textOf = [](QWidget *control) -> std::optional<QString> {
        if (auto *field = qobject_cast<TextFieldUndo *>(control))
            return field->text();
        if (auto *area = qobject_cast<TextAreaUndo *>(control))
            return area->toPlainText();
        return std::nullopt;
    };
    int tried = 0;
    for (QWidget *control : editor->findChildren<QWidget *>()) {
        const std::optional<QString> shown = textOf(control);
        if (!shown)
            continue;
        SCOPED_TRACE(control->objectName().toStdString());
        control->setFocus();
        QTest::keyClick(control, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(textOf(control), shown);
        ++tried;
    }
    return tried;
}
