/*
 * Turns byte counts into short texts with a unit, draws file icons as square transparent pictures,
 * and runs the save dialog. FormatFileSize picks a row of kUnits, either by its mode or by
 * automaticMode. It formats the scaled value with groupedNumber and then trims the decimal part as
 * asked. IconQVR takes an image thumbnail or the desktop icon from the one shared
 * QFileIconProvider, and both pass through onSquare, so a non-null result is size x size. The save
 * dialog builds its name filter with AllowedExtensions and its proposed name with LimitedFileName.
 */
#include "common/files/FolderItemIcons.h"

#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QLocale>
#include <QPainter>

#include <array>
#include <cmath>

namespace {

// One row of kUnits: the value is divided by divisor, shown with decimals places, and unit (with
// its leading space) is appended.
struct SizeUnit
{
    double divisor;
    int decimals;
    const char *unit;
};

// Modes 1 to 9 of FormatFileSize.
constexpr std::array<SizeUnit, 9> kUnits{{
    {1.0, 0, " byte"},
    {1e3, 0, " KB"},
    {1024.0, 0, " KiB"},
    {1e6, 1, " MB"},
    {1024.0 * 1024, 1, " MiB"},
    {1e9, 1, " GB"},
    {1024.0 * 1024 * 1024, 1, " GiB"},
    {1e12, 1, " TB"},
    {1024.0 * 1024 * 1024 * 1024, 1, " TiB"},
}};

// Mode 0: the decimal unit that suits the size.
qint32 automaticMode(double v)
{
    // Only the decimal rows are chosen (modes 1, 2, 4, 6, 8), never a binary one; for example
    // 1,500,000 passes the first two tests and gives mode 4, "MB".
    if (v < 1e3)
        return 1;
    if (v < 1e6)
        return 2;
    if (v < 1e9)
        return 4;
    if (v < 1e12)
        return 6;
    return 8;
}

// Digits grouped by three with ",", "." as the decimal mark, rounded half away
// from zero to the given number of decimals.
QString groupedNumber(double value, int decimals)
{
    // Rounding happens here rather than in toString, so halves go away from zero: 2.25 at one
    // decimal becomes 22.5, rounds to 23, then 2.3.
    const double factor = std::pow(10.0, decimals);
    QLocale locale = QLocale::c();
    // The C locale omits group separators by default; the default options restore them, so 1234567
    // prints as "1,234,567".
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    return locale.toString(std::round(value * factor) / factor, 'f', decimals);
}

constexpr qint32 kNameLimit = 255;
// The method that IconQVR falls back to when no thumbnail can be made.
constexpr qint32 kDefaultIconMethod = 3;
constexpr qint32 kThumbnailMethod = 4;

// The picture centred on a transparent square of size x size, scaled to fit
// when it is of another size.
QImage onSquare(const QImage &picture, qint32 size)
{
    // Both return paths share premultiplied ARGB, and a ratio of 1 makes size count device pixels.
    QImage fitted = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    fitted.setDevicePixelRatio(1.0);
    // An exact fit skips the smoothing pass and the extra canvas.
    if (fitted.size() == QSize(size, size))
        return fitted;
    // The aspect ratio is kept: a 200 x 100 picture at size 64 becomes 64 x 32 and is drawn at (0,
    // 16).
    fitted = fitted.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QImage square(size, size, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::transparent);
    QPainter painter(&square);
    painter.drawImage((size - fitted.width()) / 2, (size - fitted.height()) / 2, fitted);
    return square;
}

// One provider for the program's life: it keeps the style's file and folder
// icons, which each new provider reads again from every size's picture. It is
// never deleted, since icons must not outlive the application object.
const QFileIconProvider &iconProvider()
{
    // The static is set once, on the first call, even when calls race.
    static const auto *provider = new QFileIconProvider;
    return *provider;
}

QImage desktopIcon(const FolderItem &item, qint32 size)
{
    const QIcon icon = iconProvider().icon(QFileInfo(item.path()));
    if (icon.isNull())
        return {};
    // Ratio 1.0 asks for exactly size pixels, but the icon may answer a smaller pixmap, which
    // onSquare then scales up and centres.
    const QPixmap pixmap = icon.pixmap(QSize(size, size), 1.0);
    return pixmap.isNull() ? QImage() : onSquare(pixmap.toImage(), size);
}

QImage thumbnail(const FolderItem &item, qint32 size)
{
    // canRead looks only at the header, so a later read may still fail; that case is handled
    // below.
    QImageReader reader(item.path());
    if (!reader.canRead())
        return {};
    const QSize full = reader.size();
    // The reader decodes straight to the reduced size, so a large image is never held at full
    // resolution. expandedTo keeps both sides at least 1 pixel, which a very thin image such as
    // 10000 x 1 would lose at size 64.
    if (full.isValid())
        reader.setScaledSize(full.scaled(size, size, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    const QImage image = reader.read();
    return image.isNull() ? QImage() : onSquare(image, size);
}

} // namespace

namespace FolderItemExtension {

QString FormatFileSize(double bytes, qint32 mode, bool decimal)
{
    // The test comes before fabs, so only exactly -1 gives "--"; other negative counts are shown
    // by their magnitude.
    if (bytes == -1)
        return QStringLiteral("--");
    const double v = std::fabs(bytes);
    if (mode == 0)
        mode = automaticMode(v);
    // A mode outside 0 to 9 gives an empty text.
    if (mode < 1 || mode > static_cast<qint32>(kUnits.size()))
        return {};
    const SizeUnit &unit = kUnits[mode - 1];
    QString text = groupedNumber(v / unit.divisor, unit.decimals) + QLatin1String(unit.unit);
    // Only the byte row has a plural: 1 gives "1 byte", while 0 and 2 give "bytes".
    if (mode == 1 && v != 1)
        text += QLatin1Char('s');
    // Only rows with decimals contain a point, since the group separator is a comma; the byte, KB
    // and KiB rows return here.
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point < 0)
        return text;
    // For example, 1,500,000 in mode 4 is "1.5 MB" and is kept, while 1,000,000 is "1.0 MB" and
    // becomes "1 MB".
    if (decimal) {
        const qsizetype zero = text.indexOf(QLatin1String(".0 "));
        if (zero >= 0)
            text.replace(zero, 3, QLatin1String(" "));
        return text;
    }
    // Everything from the point up to the first space is dropped, so "1.9 MB" becomes "1 MB": the
    // number is cut, not rounded again.
    return text.left(point) + QLatin1Char(' ') + text.mid(text.indexOf(QLatin1Char(' ')) + 1);
}

QImage IconQVR(const FolderItem &item, qint32 size, bool flag, qint32 method)
{
    // A missing item or a size of zero or less gives a null picture before any source is tried.
    if (!item.exists() || size <= 0)
        return {};
    if (method == kThumbnailMethod) {
        const QImage picture = thumbnail(item, size);
        // The fallback uses method 3, which takes the desktop path, so the recursion goes only one
        // level deep.
        return picture.isNull() ? IconQVR(item, size, flag, kDefaultIconMethod) : picture;
    }
    // Every other source of the Mac (icon services, icon families, the
    // workspace) is the one desktop icon here.
    return desktopIcon(item, size);
}

QStringList AllowedExtensions(const QStringList &fileTypes)
{
    QStringList extensions;
    for (const QString &type : fileTypes) {
        // ".txt; log" gives "txt" and "log"; empty pieces, such as the one after a trailing ";",
        // are dropped.
        for (QString piece : type.split(QLatin1Char(';'))) {
            piece = piece.trimmed();
            if (piece.startsWith(QLatin1Char('.')))
                piece.remove(0, 1);
            if (!piece.isEmpty())
                extensions << piece;
        }
    }
    return extensions;
}

QString LimitedFileName(const QString &name)
{
    // The extension counts from the last dot, so "archive.tar.gz" keeps ".gz" and cuts only
    // "archive.tar".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return name.left(kNameLimit);
    const QString extension = name.mid(dot);
    // The stem is cut so that stem plus extension fit in 255 characters; an extension of 255
    // characters or more leaves no stem at all.
    return name.left(dot).left(qMax<qsizetype>(0, kNameLimit - extension.size())) + extension;
}

FolderItem GetSaveMasterDialogqVR(const QString &title, const QString &message, const QString &defaultName,
                                  const FolderItem &startFolder, bool showHidden, bool packagesAsFolders,
                                  const QStringList &fileTypes)
{
    Q_UNUSED(message)
    Q_UNUSED(packagesAsFolders)
    QFileDialog dialog;
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // On the offscreen platform, Qt's own dialog is forced instead of the native one.
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (showHidden)
        dialog.setFilter(dialog.filter() | QDir::Hidden);
    if (!title.isEmpty())
        dialog.setWindowTitle(title);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Save"));
    QStringList patterns;
    for (const QString &extension : AllowedExtensions(fileTypes))
        patterns << QStringLiteral("*.") + extension;
    if (!patterns.isEmpty())
        dialog.setNameFilters({patterns.join(QLatin1Char(' ')), QStringLiteral("All Files (*)")});
    // A start folder that is not an existing directory falls back to the home folder.
    dialog.setDirectory(startFolder.isDirectory() ? startFolder.path() : QDir::homePath());
    const QString name = LimitedFileName(defaultName);
    if (!name.isEmpty())
        dialog.selectFile(name);
    // A cancel, or an accept with no selected file, gives the null item; only the first selected
    // path is answered.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return FolderItem(dialog.selectedFiles().constFirst());
}

FolderItem GetSaveFileQVR(const QString &title, const QString &message, const QString &defaultName,
                          const FolderItem &startFolder, const QStringList &fileTypes)
{
    return GetSaveMasterDialogqVR(title, message, defaultName, startFolder, false, false, fileTypes);
}

} // namespace FolderItemExtension
