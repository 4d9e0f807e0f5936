#include "tests/support/MenuItemPictures.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

// The program draws its menus so that a checked item with a picture (the
// View menu's pane shown, the program's own item in the maker's menu) shows
// the check mark of a checked item.
TEST(AppStyleTest, ACheckedMenuItemWithAPictureShowsTheCheckMark)
{
    const MenuItemPictures pictures(QApplication::style());
    EXPECT_TRUE(pictures.checkedWithPicture == pictures.checkedWithout) << "drawn as a checked item";
    EXPECT_TRUE(pictures.checkedWithPicture != pictures.uncheckedWithPicture) << "checked and unchecked alike";
}

} // namespace
