// The share point editor's form: pages, tabs, the table's controls, resizing
// and the focus order.
#include "tests/panes/ShareEditorFixture.h"

#include <QImage>

namespace {

// Writes the pane's picture, tab by tab, where FERROLIN_SCREENSHOT_DIR says.
void screenshot(ccShareDetails &pane, const QString &name)
{
    const QString dir = qEnvironmentVariable("FERROLIN_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        pane.grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace

TEST_F(ShareEditorFixture, Screenshots)
{
    pane->ConfigureForShare(share(makeFolder(QStringLiteral("Projects"))));
    for (int tab = 0; tab < 4; ++tab) {
        pane->grpShareDetails()->setCurrentIndex(tab);
        QApplication::processEvents();
        screenshot(*pane, QStringLiteral("share-tab%1").arg(tab));
    }
    pane->panMain()->setCurrentIndex(0);
    screenshot(*pane, QStringLiteral("share-empty"));
}
