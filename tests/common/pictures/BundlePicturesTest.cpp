/*
 * Tests BundlePictures against temporary bundles. It checks how accessor names map to file names,
 * and that a picture once read outlives its file while a missing one is looked for again. It also
 * checks that each bundle root reads its own files, and that reading ahead matches reading on use.
 * Finally, every picture the real bundle lists must have a 2x partner. Tests that change
 * Bundle::root save it first and set it back at the end.
 */
#include "common/pictures/BundlePictures.h"

#include "platform/core/Bundle.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

TEST(BundlePictures, FileNamesOfAccessorNames)
{
    // A trailing 2x on the accessor name becomes @2x before .png. A size written like _384x384 is
    // part of the name and is kept.
    const struct
    {
        const char *name, *file;
    } rows[] = {
        {"picGlyphAdd", "picGlyphAdd.png"},
        {"picGlyphAdd2x", "picGlyphAdd@2x.png"},
        {"picIconUser482x", "picIconUser48@2x.png"},
        {"picAppIcon_384x384", "picAppIcon_384x384.png"},
        {"picAppIcon_384x3842x", "picAppIcon_384x384@2x.png"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(BundlePictures::fileName(QString::fromLatin1(row.name)), QString::fromLatin1(row.file));
}

TEST(BundlePictures, ReadOnceAndMissingOnesLookedForAgain)
{
    const QString staged = Bundle::root();
    QTemporaryDir bundle;
    QDir().mkpath(bundle.filePath(QStringLiteral("Resources")));
    Bundle::setRoot(bundle.path());
    const QString file = bundle.filePath(QStringLiteral("Resources/picTestOnce.png"));

    // Both lookups happen before the file exists and give null; the pair found afterwards shows a
    // miss is not remembered.
    EXPECT_TRUE(BundlePictures::picture(QStringLiteral("picTestOnce")).isNull());
    EXPECT_TRUE(BundlePictures::pair(QStringLiteral("picTestOnce")).isNull());
    QImage red(6, 4, QImage::Format_ARGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(file));
    const PictureQVR pair = BundlePictures::pair(QStringLiteral("picTestOnce"));
    EXPECT_EQ(pair.Pic.size(), QSize(6, 4));
    EXPECT_EQ(pair.Pic2x.size(), QSize(12, 8)) << "a missing 2x partner is made from the 1x picture";

    // With the file gone, a picture can only come from what was kept in memory.
    QFile::remove(file);
    EXPECT_EQ(BundlePictures::picture(QStringLiteral("picTestOnce")).size(), QSize(6, 4)) << "kept for the run";
    Bundle::setRoot(staged);
}

// Pictures are kept per bundle: a bundle set later reads its own.
TEST(BundlePictures, EachBundleReadsItsOwnPictures)
{
    const QString staged = Bundle::root();
    QTemporaryDir first, second;
    // Both roots hold a file of the same name in different colours, so a picture kept from the
    // first root would fail the blue check.
    for (const auto &[bundle, colour] : {std::pair{&first, Qt::red}, {&second, Qt::blue}}) {
        QDir().mkpath(bundle->filePath(QStringLiteral("Resources")));
        QImage image(4, 4, QImage::Format_ARGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(bundle->filePath(QStringLiteral("Resources/picTestBundle.png"))));
    }
    Bundle::setRoot(first.path());
    EXPECT_EQ(BundlePictures::picture(QStringLiteral("picTestBundle")).pixelColor(0, 0), QColor(Qt::red));
    Bundle::setRoot(second.path());
    EXPECT_EQ(BundlePictures::picture(QStringLiteral("picTestBundle")).pixelColor(0, 0), QColor(Qt::blue));
    Bundle::setRoot(staged);
}

// Pictures read ahead are those a first use reads: same pixels and form; a
// picture missing then is looked for again.
TEST(BundlePictures, PicturesReadAheadAreThoseReadOnUse)
{
    const QString staged = Bundle::root();
    QTemporaryDir bundle;
    QDir().mkpath(bundle.filePath(QStringLiteral("Resources")));
    Bundle::setRoot(bundle.path());
    QImage green(5, 3, QImage::Format_RGB32);
    green.fill(Qt::green);
    ASSERT_TRUE(green.save(bundle.filePath(QStringLiteral("Resources/picTestAhead.png"))));
    ASSERT_TRUE(green.save(bundle.filePath(QStringLiteral("Resources/picTestOnUse.png"))));

    // The missing name is read ahead too, to show that a failure during reading ahead is not kept
    // either.
    BundlePictures::ReadAhead({QStringLiteral("picTestAhead"), QStringLiteral("picTestAheadMissing")});
    BundlePictures::FinishReadingAhead();
    // Kept from the reading ahead: the file is no longer needed.
    ASSERT_TRUE(QFile::remove(bundle.filePath(QStringLiteral("Resources/picTestAhead.png"))));
    const QImage ahead = BundlePictures::picture(QStringLiteral("picTestAhead"));
    ASSERT_FALSE(ahead.isNull());
    const QImage onUse = BundlePictures::picture(QStringLiteral("picTestOnUse"));
    EXPECT_EQ(ahead, onUse);
    // Though saved as RGB32, the picture comes back as premultiplied ARGB at ratio 1, just as the
    // one read on use.
    EXPECT_EQ(ahead.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(ahead.devicePixelRatio(), 1.0);

    EXPECT_TRUE(BundlePictures::picture(QStringLiteral("picTestAheadMissing")).isNull());
    ASSERT_TRUE(green.save(bundle.filePath(QStringLiteral("Resources/picTestAheadMissing.png"))));
    EXPECT_EQ(BundlePictures::picture(QStringLiteral("picTestAheadMissing")).size(), QSize(5, 3));
    Bundle::setRoot(staged);
}

// Every picture the bundle lists has its 2x partner at twice its size.
TEST(BundlePictures, InventoryPicturesComeInPairs)
{
    QFile inventory(Bundle::path(QStringLiteral("Resources/ResourceInventory.txt")));
    ASSERT_TRUE(inventory.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream lines(&inventory);
    int pictures = 0;
    while (!lines.atEnd()) {
        const QString line = lines.readLine().trimmed();
        // Only 1x entries are visited; each partner is fetched by the accessor name with 2x
        // appended, which fileName maps to @2x.
        if (!line.endsWith(QStringLiteral(".png")) || line.contains(QStringLiteral("@2x")))
            continue;
        ++pictures;
        // chopped(4) drops .png, leaving the accessor name.
        const QString name = line.chopped(4);
        const QImage pic = BundlePictures::picture(name);
        const QImage pic2x = BundlePictures::picture(name + QStringLiteral("2x"));
        ASSERT_FALSE(pic.isNull()) << line.toStdString();
        ASSERT_FALSE(pic2x.isNull()) << line.toStdString();
        EXPECT_EQ(pic2x.size(), pic.size() * 2) << line.toStdString();
        EXPECT_TRUE(pic.hasAlphaChannel()) << line.toStdString();
    }
    // This keeps an empty inventory from passing with nothing checked.
    EXPECT_GT(pictures, 0);
}
