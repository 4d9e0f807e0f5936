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
    // Kept by file, so that another bundle set for the run reads its own.
    const QString file = Bundle::path(QStringLiteral("Resources/") + fileName(name));
    const auto found = loaded().constFind(file);
    if (found != loaded().constEnd())
        return *found;
    QImage image(file);
    if (image.isNull())
        return {};
    // Pictures count in pixels; the "@2x" name does not make them smaller.
    image.setDevicePixelRatio(1.0);
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    loaded().insert(file, image);
    return image;
}

PictureQVR pair(const QString &name)
{
    return PictureQVR(picture(name), picture(name + k2xSuffix));
}

} // namespace BundlePictures
