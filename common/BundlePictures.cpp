#include "common/BundlePictures.h"

#include "platform/core/Bundle.h"

#include <QHash>

namespace {

const QLatin1String k2xSuffix("2x");

QHash<QString, QImage> &loaded()
{
    static QHash<QString, QImage> pictures;
    return pictures;
}

// The pairs whose two pictures were both found.
QHash<QString, PictureQVR> &loadedPairs()
{
    static QHash<QString, PictureQVR> pairs;
    return pairs;
}

// Pictures are kept by bundle and name, so that another bundle set for the
// run reads its own.
QString keyOf(const QString &name)
{
    return Bundle::root() + QLatin1Char('\n') + name;
}

} // namespace

namespace BundlePictures {

QString fileName(const QString &name)
{
    if (name.endsWith(k2xSuffix))
        return name.chopped(k2xSuffix.size()) + QStringLiteral("@2x.png");
    return name + QStringLiteral(".png");
}

QImage picture(const QString &name)
{
    const QString key = keyOf(name);
    const auto found = loaded().constFind(key);
    if (found != loaded().constEnd())
        return *found;
    QImage image(Bundle::path(QStringLiteral("Resources/") + fileName(name)));
    if (image.isNull())
        return {};
    // Pictures count in pixels; the "@2x" name does not make them smaller.
    image.setDevicePixelRatio(1.0);
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    loaded().insert(key, image);
    return image;
}

PictureQVR pair(const QString &name)
{
    const QString key = keyOf(name);
    const auto found = loadedPairs().constFind(key);
    if (found != loadedPairs().constEnd())
        return *found;
    const QImage pic = picture(name);
    const QImage pic2x = picture(name + k2xSuffix);
    const PictureQVR made(pic, pic2x);
    if (!pic.isNull() && !pic2x.isNull())
        loadedPairs().insert(key, made);
    return made;
}

} // namespace BundlePictures
