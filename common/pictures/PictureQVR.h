#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

// One image at two resolutions: Pic at one pixel per point, Pic2x at two.
// Made from two pictures or from one, the other then scaled from it. A pair
// whose two pictures are null is empty: it draws nothing, measures 0 and its
// copies are empty too. Drawing members draw into both pictures, at twice
// the coordinates and sizes in Pic2x; getters and measurements read the 1x
// state, so every value is in points.
class PictureQVR
{
public:
    PictureQVR() = default;
    // A missing Pic is Pic2x halved, a missing Pic2x is Pic doubled, both
    // plainly scaled; two given pictures are kept as they are.
    PictureQVR(const QImage &pic, const QImage &pic2x);

    bool isNull() const { return Pic.isNull() && Pic2x.isNull(); }

    qint32 WidthQVR() const { return Pic.width(); }
    qint32 HeightQVR() const { return Pic.height(); }

    // Text at baseline (x, y); wrapped at wrapWidth when it is above 0, or,
    // with condense, kept on one line and shortened with an ellipsis.
    void DrawStringQVR(const QString &text, qint32 x, qint32 y, qint32 wrapWidth, bool condense);
    void FillRectQVR(qint32 x, qint32 y, qint32 width, qint32 height);

    // "System" (the default) and "SmallSystem" stand for the application font.
    void setTextFontQVR(const QString &name) { m_fontName = name; }
    QString TextFontQVR() const { return m_fontName; }
    // 0 (the default) is the application font's size.
    void setTextSizeQVR(double size) { m_textSize = static_cast<float>(size); }
    double TextSizeQVR() const { return m_textSize; }
    void setForeColorQVR(const QColor &color) { m_foreColor = color; }
    QColor ForeColorQVR() const { return m_foreColor; }
    void setBoldQVR(bool bold) { m_bold = bold; }

    double StringWidthQVR(const QString &text) const;
    qint32 TextHeightQVR() const;
    qint32 StringHeightQVR(const QString &text, qint32 wrapWidth) const;
    qint32 TextAscentQVR() const;

    // Copies: the mask made lighter by 150 (more transparent), colours kept.
    PictureQVR CreateDisabledQVR() const;
    // Mirrored left to right, mask included.
    PictureQVR HMirrorQVR() const;
    // ExtensionGraphics::MakeDisabledQVR of both pictures.
    PictureQVR MakeDisabledQVR(qint32 level) const;
    // ExtensionGraphics::ScaleQVR of Pic to width x height and of Pic2x to
    // twice that.
    PictureQVR ScaleQVR(qint32 width, qint32 height, bool allowEnlarge, bool center, bool exactSize,
                        bool highQuality) const;

    QImage Pic;
    QImage Pic2x;

private:
    // The font of the text state at the given scale (1 or 2); sizes are
    // pixels per point.
    QFont font(qint32 scale) const;
    void drawString(QImage &picture, qint32 scale, const QString &text, qint32 x, qint32 y, qint32 wrapWidth,
                    bool condense) const;

    QString m_fontName = QStringLiteral("System");
    float m_textSize = 0;
    QColor m_foreColor = Qt::black;
    bool m_bold = false;
};
