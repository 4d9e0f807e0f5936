#pragma once

#include "kit/canvas/CanvasQVR.h"
#include "kit/canvas/DoubleClickTicks.h"

#include <QColor>
#include <QVariant>

// One drawn segment of the small tool strip along the edge of a list: a
// plain filler, a push button (IsButton) with a pressed look and Action on
// release, a popup-button look (IsPopupButton) or a resizer handle
// (IsResizerHandle) that asks its owner to move it. Light two-band
// background, optional icon (faded when disabled or the window is inactive),
// caption, popup arrow and one-point border lines. It takes no focus.
class UtilityButtonBar : public CanvasQVR
{
    Q_OBJECT
public:
    explicit UtilityButtonBar(QWidget *parent = nullptr);

    QString Caption() const { return m_caption; }
    void setCaption(const QString &caption);
    bool TextItalic() const { return m_textItalic; }
    void setTextItalic(bool on);
    bool TextUnderline() const { return m_textUnderline; }
    void setTextUnderline(bool on);
    bool TextBold() const { return m_textBold; }
    void setTextBold(bool on);
    // True forces the pressed look; repaints only on a change.
    bool DrawPressed() const { return m_drawPressed; }
    void setDrawPressed(bool on);
    // 1: caption left-aligned; any other value centred. No repaint.
    qint32 CaptionAlignment() const { return m_captionAlignment; }
    void setCaptionAlignment(qint32 alignment) { m_captionAlignment = alignment; }
    // No repaint.
    QColor BorderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &color) { m_borderColor = color; }
    // The icon pair; when empty, ProvideIconsHook is asked at each paint.
    const PictureQVR &Icon() const { return m_icon; }
    void setIcon(const PictureQVR &icon);

    // On a button bar raises Action(0, 0) at once; otherwise nothing.
    void Push();

    QString TextFont = QStringLiteral("System");
    qint32 TextSize = 0;
    bool IsButton = false;
    bool HasLeftBorder = false;
    bool HasBottomBorder = false;
    bool HasRightBorder = false;
    bool HasTopBorder = false;
    bool IsPopupButton = false;
    bool IsResizerHandle = false;
    QVariant CaptionTag;

    // The owner's icon pair for one paint of a bar without Icon; unset or
    // empty draws no icon.
    std::function<PictureQVR()> ProvideIconsHook;

signals:
    void Action(qint32 x, qint32 y);
    void RequestNewPosition(qint32 newPosition);

protected:
    void Event_Paint(QPainter &g) override;
    void Event_Open() override;
    bool Event_MouseDown(qint32 x, qint32 y) override;
    void Event_MouseDrag(qint32 x, qint32 y) override;
    void Event_MouseUp(qint32 x, qint32 y) override;

private:
    void resolveIcons();
    void paintBackground(QPainter &g, bool pressed) const;
    void paintArrow(QPainter &g) const;
    // Draws the icon of the state; answers the caption's offset t.
    qint32 paintIcon(QPainter &g, bool normal) const;
    void paintCaption(QPainter &g, qint32 t, bool normal) const;
    void paintBorders(QPainter &g) const;
    void askToMove(qint32 x, qint32 y);

    QString m_caption;
    qint32 m_captionAlignment = 0;
    bool m_textItalic = false;
    bool m_textBold = false;
    bool m_textUnderline = false;
    bool m_drawPressed = false;
    QColor m_borderColor = Qt::black;
    PictureQVR m_icon;
    // Resolved anew at every paint.
    PictureQVR m_paintIcon;
    PictureQVR m_paintIconDisabled;
    qint32 m_xMouseDown = 0;
    qint32 m_yMouseDown = 0;
    DoubleClickTicks m_clicks;
};
