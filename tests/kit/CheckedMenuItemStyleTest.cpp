#include "kit/CheckedMenuItemStyle.h"
#include "tests/support/MenuItemPictures.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

// A checked item reads as checked also when it carries a picture: it shows
// the check mark a checked item without picture shows, not its picture.
TEST(CheckedMenuItemStyleTest, ACheckedItemWithAPictureShowsTheCheckMark)
{
    CheckedMenuItemStyle style(QApplication::style()->name());
    const MenuItemPictures pictures(&style);
    EXPECT_TRUE(pictures.checkedWithPicture == pictures.checkedWithout) << "drawn as a checked item";
    EXPECT_TRUE(pictures.checkedWithPicture != pictures.uncheckedWithPicture) << "checked and unchecked alike";
    EXPECT_TRUE(pictures.uncheckedWithPicture != pictures.checkedWithout) << "unchecked, the picture shows";
}

} // namespace
