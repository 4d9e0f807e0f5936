/*
 * Holds the save steps the settings panes share. DropBlankRows clears out empty entries before a
 * pane builds its batch, and Run executes that batch through ShareBatch and reloads the pane.
 */
#include "panes/settings/SettingsSave.h"

#include "common/core/UserMessages.h"
#include "kit/sidebar/SidebarListbox.h"
#include "records/ShareBatch.h"

namespace SettingsSave {

void DropBlankRows(SidebarListbox *list)
{
    // Walks from the last row down, so that removing a row never shifts rows still to be checked.
    for (qint32 row = list->ListCount() - 1; row >= 0; --row) {
        if (list->Cell(row, 0).trimmed().isEmpty())
            list->RemoveRow(row);
    }
}

bool Run(const QDomDocument &document, const std::function<void()> &reload)
{
    const QString helper = ShareBatch::helperPath();
    if (helper.isEmpty()) {
        UserMessages::ShowMessage(QLatin1String(FailedToSave),
                                  QStringLiteral("The helper tool 'fl_task' could not be found."));
        return false;
    }
    const ShareBatch::Result result = ShareBatch::run(helper, document);
    // The reload comes before any failure is shown, so the pane shows what the system holds now
    // even after a failed run.
    reload();
    if (result.code != 0)
        ShareBatch::showFailure(QLatin1String(FailedToSave), result);
    // True once the batch has run, even when its exit code was non-zero.
    return true;
}

} // namespace SettingsSave
