#include "common/pictures/BundlePictures.h"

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

QString pathOf(const QString &name)
{
    return Bundle::path(QStringLiteral("Resources/") + BundlePictures::fileName(name));
}

// A reading ahead: its thread, and what it read by key.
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
    if (!loaded().contains(key))
        FinishReadingAhead();
    const auto found = loaded().constFind(key);
    if (found != loaded().constEnd())
        return *found;
    const QImage image = readFile(pathOf(name));
    if (!image.isNull())
        loaded().insert(key, image);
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
    QList<std::pair<QString, QString>> files; // key, path
    for (const QString &name : names) {
        for (const QString &one : {name, name + k2xSuffix})
            files.append({keyOf(one), pathOf(one)});
    }
    ReadingAhead &reading = readingAhead();
    reading.thread.reset(QThread::create([files, &reading] {
        for (const auto &[key, file] : files) {
            const QImage image = readFile(file);
            if (!image.isNull())
                reading.read.insert(key, image);
        }
    }));
    reading.thread->start();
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
