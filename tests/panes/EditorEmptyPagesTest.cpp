// The empty pages of the three record editors: the same message in the same
// place, whichever list pane shows it.
#include "panes/group_editor/ccGroupDetails.h"
#include "panes/share_editor/ccShareDetails.h"
#include "panes/user_editor/ccUserDetails.h"

#include <QApplication>
#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The box of the pixels darker than mid grey: the message's ink.
QRect inkBox(const QImage &image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).lightness() < 128)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

TEST(EditorEmptyPages, EachMessageStandsCentredAcrossTheTopOfItsPage)
{
    const std::unique_ptr<ContainerQVR> editors[] = {
        std::make_unique<ccShareDetails>(), std::make_unique<ccUserDetails>(), std::make_unique<ccGroupDetails>()};
    QList<QRect> boxes;
    for (const auto &editor : editors) {
        SCOPED_TRACE(editor->metaObject()->className());
        editor->show();
        QApplication::processEvents();
        const QImage picture = editor->grab().toImage();
        const QRect box = inkBox(picture);
        ASSERT_FALSE(box.isEmpty());
        const QWidget *label = editor->findChild<QLabel *>(QStringLiteral("lblError"));
        ASSERT_NE(label, nullptr);
        const int centre = label->mapTo(editor.get(), label->rect().center()).x();
        EXPECT_LE(qAbs(box.center().x() - centre), 2);
        boxes.append(box);
    }
    // The three texts differ in their letters, not in where they stand.
    for (const QRect &box : boxes) {
        EXPECT_LE(qAbs(box.top() - boxes.first().top()), 1) << box.top() << " " << boxes.first().top();
        EXPECT_LT(box.top(), 40) << "at the top, not in the middle";
    }
}
