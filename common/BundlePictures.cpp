#include "common/BundlePictures.h"

#include "platform/core/Bundle.h"

#include <QHash>
#include <QThread>

#include <memory>

namespace {

const QLatin1String k2xSuffix("2x");

QHash<QString, QImage> &loaded()
{
    static QHash<QString, QImage> pictures;
    return pictures;
}

// A reading ahead: its thread, and what it read by file.
struct ReadingAhead
{
    std::unique_ptr<QThread> thread;
    QHash<QString, QImage> read;

    ~ReadingAhead()
    {
        if (thread)
            thread->wait();
    }
};

ReadingAhead &readingAhead()
{
    static ReadingAhead reading;
    return reading;
}

// The file's picture in the program's form; null when it cannot be read.
QImage readFile(const QString &file)
{
    QImage image(file);
    if (image.isNull())
        return {};
    // Pictures count in pixels; the "@2x" name does not make them smaller.
    image.setDevicePixelRatio(1.0);
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QString pathOf(const QString &name)
{
    return Bundle::path(QStringLiteral("Resources/") + BundlePictures::fileName(name));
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
    const QString file = pathOf(name);
    if (!loaded().contains(file))
        FinishReadingAhead();
    const auto found = loaded().constFind(file);
    if (found != loaded().constEnd())
        return *found;
    const QImage image = readFile(file);
    if (!image.isNull())
        loaded().insert(file, image);
    return image;
}

void FinishReadingAhead()
{
    ReadingAhead &reading = readingAhead();
    if (!reading.thread)
        return;
    reading.thread->wait();
    reading.thread.reset();
    loaded().insert(reading.read);
    reading.read.clear();
}

void ReadAhead(const QStringList &names)
{
    FinishReadingAhead();
    QStringList files;
    for (const QString &name : names)
        files << pathOf(name) << pathOf(name + k2xSuffix);
    ReadingAhead &reading = readingAhead();
    reading.thread.reset(QThread::create([files, &reading] {
        for (const QString &file : files) {
            const QImage image = readFile(file);
            if (!image.isNull())
                reading.read.insert(file, image);
        }
    }));
    reading.thread->start();
}

PictureQVR pair(const QString &name)
{
    return PictureQVR(picture(name), picture(name + k2xSuffix));
}

} // namespace BundlePictures
