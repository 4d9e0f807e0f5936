/*
 * Builds and runs the open dialog from a FolderDialogOptionsQVR. setChoosing sets the file mode
 * and the name filters. GetOpenDialogQVR adds the hidden-item filter, title, prompt and start
 * folder, runs the dialog modally, and turns the selected paths into items by their canonical
 * paths.
 */
#include "common/files/FolderItemOpenDialog.h"

#include "common/files/FolderItemIcons.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace FolderItemExtension {

namespace {

void setChoosing(QFileDialog &dialog, const FolderDialogOptionsQVR &options)
{
    // Folder mode only when folders are allowed and files are not; every other mix chooses
    // existing files. In folder mode the extension filters and multiple selection are not applied.
    if (options.AllowFolderSelection && !options.AllowFileSelection) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        return;
    }
    dialog.setFileMode(options.AllowMultipleSelection ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    QStringList patterns;
    for (const QString &extension : AllowedExtensions(options.FilterExtensions))
        patterns << QStringLiteral("*.") + extension;
    if (!patterns.isEmpty())
        dialog.setNameFilters({patterns.join(QLatin1Char(' ')), QStringLiteral("All Files (*)")});
}

} // namespace

QList<FolderItem> GetOpenDialogQVR(const FolderDialogOptionsQVR &options)
{
    QFileDialog dialog;
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    setChoosing(dialog, options);
    QDir::Filters filter = dialog.filter();
    // setFlag both sets and clears, so Hidden is removed from the default filter when
    // ShowInvisibleFiles is false.
    filter.setFlag(QDir::Hidden, options.ShowInvisibleFiles);
    dialog.setFilter(filter);
    dialog.setWindowTitle(options.Title);
    if (!options.Prompt.isEmpty())
        dialog.setLabelText(QFileDialog::Accept, options.Prompt);
    dialog.setDirectory(options.StartDirectory.isDirectory() ? options.StartDirectory.path() : QDir::homePath());
    if (dialog.exec() != QDialog::Accepted)
        return {};
    QList<FolderItem> chosen;
    for (const QString &path : dialog.selectedFiles()) {
        // canonicalFilePath is empty for a path that no longer exists, and such a path is skipped.
        const QString canonical = QFileInfo(path).canonicalFilePath();
        if (!canonical.isEmpty())
            chosen.append(FolderItem(canonical));
        // Without multiple selection the loop stops at the first path that resolves.
        if (!options.AllowMultipleSelection && !chosen.isEmpty())
            break;
    }
    return chosen;
}

} // namespace FolderItemExtension
