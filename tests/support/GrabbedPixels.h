#pragma once

#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

// Reading paintings from grab() by point, and running painting tests again
// on a screen of scale 2, where a point is 2 x 2 pixels.
namespace GrabbedPixels {

inline int scale()
{
    return qEnvironmentVariableIntValue("QT_SCALE_FACTOR") == 2 ? 2 : 1;
}

// The colour of point (x, y) of a grabbed picture when all of its pixels
// have that colour; an invalid colour when they differ.
inline QColor pointColor(const QImage &image, int x, int y)
{
    const int s = qRound(image.devicePixelRatio());
    const QColor first = image.pixelColor(x * s, y * s);
    for (int dy = 0; dy < s; ++dy)
        for (int dx = 0; dx < s; ++dx)
            if (image.pixelColor(x * s + dx, y * s + dy) != first)
                return {};
    return first;
}

// Runs the tests of the filter again in a child process on a screen of
// scale 2; skipped inside that child.
inline void RunAtScaleTwo(const char *filter)
{
    if (scale() == 2)
        GTEST_SKIP() << "already the child run";
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=") + QString::fromLatin1(filter)});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_FALSE(output.contains("0 tests")) << output.toStdString();
}

} // namespace GrabbedPixels
