#pragma once

#include "kit/canvas/CanvasQVR.h"

// A drawn push button with a rounded face and a centred caption, light or
// dark (DarkButton). It fixes its own height at its first paint: 23 points,
// or 19 (18 when laid out exactly 18) when laid out lower than 23. It
// raises Action when a press is released over it and passes no other mouse
// event on; it takes no focus. The caption is disabled when the window is
// inactive or the button or any enclosing control is disabled.
class TexturedButtonQVR : public CanvasQVR
{
    Q_OBJECT
public:
    explicit TexturedButtonQVR(QWidget *parent = nullptr);

    // Every setter repaints, also when the value does not change.
    QString Caption() const { return m_caption; }
    void setCaption(const QString &caption);
    bool DrawPressed() const { return m_drawPressed; }
    void setDrawPressed(bool on);
    bool TextBold() const { return m_textBold; }
    void setTextBold(bool on);
    bool TextItalic() const { return m_textItalic; }
    void setTextItalic(bool on);
    bool TextUnderline() const { return m_textUnderline; }
    void setTextUnderline(bool on);
    bool DarkButton() const { return m_darkButton; }
    void setDarkButton(bool on);
    // The colour of the dark face's bottom highlight where translucent
    // colours cannot be drawn; Qt always draws them, so it only is stored.
    bool OnDarkBackground() const { return m_onDarkBackground; }
    void setOnDarkBackground(bool on);

    // Raises Action(0, 0) at once, enabled or not.
    void Push();
    // Chooses the size version on its first call; every paint calls it.
    void InitializeControl();

signals:
    void Action(qint32 x, qint32 y);

protected:
    void Event_Paint(QPainter &g) override;
    bool Event_MouseDown(qint32 x, qint32 y) override;
    void Event_MouseDrag(qint32 x, qint32 y) override;
    void Event_MouseUp(qint32 x, qint32 y) override;

private:
    void set(bool &field, bool on);
    qint32 faceHeight() const;
    bool outside(qint32 x, qint32 y) const;
    void paintDarkFace(QPainter &g, qint32 h, bool pressed) const;
    void paintLightFace(QPainter &g, qint32 h, bool pressed) const;
    void paintCaption(QPainter &g, qint32 h, bool pressed, bool enabled) const;

    QString m_caption;
    bool m_mousePressed = false;
    bool m_mouseIn = false;
    bool m_hasInitialized = false;
    bool m_smallVersion = false;
    bool m_drawPressed = false;
    bool m_textBold = false;
    bool m_textItalic = false;
    bool m_textUnderline = false;
    bool m_darkButton = false;
    bool m_onDarkBackground = false;
};
