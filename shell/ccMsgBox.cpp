/*
 * Lays out the message window's body from fixed design rectangles and resizes it to fit its text.
 * The constructor places the icon, the header label, a frameless scroll area holding the
 * description label, and the default OK button at design size. Fill then sets the texts, gives
 * each label its best height, moves the description and the button down to match, and returns the
 * window height. PlaceDescription is Fill's helper: it sizes the label and its scroll area
 * together. Open takes the hosting window out of the Window menu before it signals that it has
 * opened.
 */
#include "shell/ccMsgBox.h"

#include "common/ExtensionRectControl.h"
#include "kit/canvas/ApplicationIconCanvas.h"
#include "kit/layout/ControlFont.h"
#include "kit/window/WindowQVR.h"
#include "shell/MsgBoxLabel.h"
#include "shell/MsgBoxText.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace {

constexpr QSize DesignSize(475, 106);
constexpr QRect IconRect(24, 15, 64, 64);
constexpr QRect HeaderRect(104, 15, 347, 17);
constexpr QRect DescriptionRect(104, 40, 347, 14);
constexpr QRect ButtonRect(371, 66, 80, 20);
// Gaps: header to description, to the button, below the button.
constexpr qint32 HeaderGap = 8;
constexpr qint32 ButtonGap = 12;
constexpr qint32 BottomMargin = 20;

// Makes a label aligned to the top left in the named control font, bold on request, with its text
// colour forced to black in its palette.
MsgBoxLabel *makeLabel(QWidget *parent, const QString &name, const QString &font, bool bold)
{
    auto *label = new MsgBoxLabel(parent);
    label->setObjectName(name);
    ControlFont::Apply(label, font);
    QFont face = label->font();
    face.setBold(bold);
    label->setFont(face);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(colours);
    return label;
}

} // namespace

ccMsgBox::ccMsgBox(QWidget *parent) : ContainerQVR(parent)
{
    resize(DesignSize);
    m_cvsAppIcon = new ApplicationIconCanvas(this);
    m_cvsAppIcon->setObjectName(QStringLiteral("cvsAppIcon"));
    m_cvsAppIcon->setFocusPolicy(Qt::NoFocus);
    m_cvsAppIcon->setGeometry(IconRect);

    m_lblHeader = makeLabel(this, QStringLiteral("lblHeader"), ControlFont::System, true);
    m_lblHeader->setGeometry(HeaderRect);

    m_scrDescription = new QScrollArea(this);
    m_scrDescription->setObjectName(QStringLiteral("scrDescription"));
    m_scrDescription->setFrameShape(QFrame::NoFrame);
    m_scrDescription->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrDescription->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrDescription->setWidgetResizable(false);
    m_scrDescription->setFocusPolicy(Qt::NoFocus);
    m_scrDescription->viewport()->setAutoFillBackground(false);
    m_scrDescription->setGeometry(DescriptionRect);
    // Created without a parent because setWidget gives the scroll area ownership; since
    // widgetResizable is off, its size is then set by hand.
    m_lblDescription = makeLabel(nullptr, QStringLiteral("lblDescription"), ControlFont::SmallSystem, false);
    m_lblDescription->setAutoFillBackground(false);
    m_scrDescription->setWidget(m_lblDescription);
    m_lblDescription->resize(DescriptionRect.size());

    m_btnDismiss = new QPushButton(QStringLiteral("OK"), this);
    m_btnDismiss->setObjectName(QStringLiteral("btnDismiss"));
    ControlFont::Apply(m_btnDismiss, ControlFont::System);
    m_btnDismiss->setDefault(true);
    m_btnDismiss->setGeometry(ButtonRect);
    connect(m_btnDismiss, &QPushButton::clicked, this, &ccMsgBox::btnDismiss_Action);
}

void ccMsgBox::Open()
{
    // The flag is set only when the top-level window is a WindowQVR; any other host is left as it
    // is.
    if (auto *window = qobject_cast<WindowQVR *>(this->window()))
        window->IncludeInWindowMenu = false;
    emit opened();
}

void ccMsgBox::btnDismiss_Action()
{
    // Closes the whole hosting window, not just this body.
    window()->close();
}

qint32 ccMsgBox::Fill(const MsgBoxText &text, qint32 maxHeight)
{
    // Without a header the description moves up to the header's top and takes its place.
    qint32 descriptionTop = HeaderRect.top();
    m_lblHeader->setVisible(!text.header.isEmpty());
    if (!text.header.isEmpty()) {
        m_lblHeader->SetText(text.header, HeaderRect.width());
        // The design size is restored before the best height is measured.
        m_lblHeader->resize(HeaderRect.width(), HeaderRect.height());
        const qint32 height = ExtensionRectControl::GetBestHeightQVR(m_lblHeader);
        m_lblHeader->setGeometry(HeaderRect.left(), HeaderRect.top(), HeaderRect.width(), height);
        descriptionTop = HeaderRect.top() + height + HeaderGap;
    }
    // The description's width beside the scroll bar, when it scrolls.
    const qint32 besideBar = DescriptionRect.width() - m_scrDescription->verticalScrollBar()->sizeHint().width();
    m_lblDescription->SetText(text.description, besideBar);

    const qint32 iconBottom = IconRect.top() + IconRect.height();
    // Window height for a given description height: the button sits below whichever ends lower,
    // the description or the icon (15 + 64 = 79). Example: a header 17 high gives descriptionTop
    // 15 + 17 + 8 = 40; a description 30 high ends at 70, so the icon's 79 wins and the height is
    // 79 + 12 + 20 + 20 = 131.
    const auto heightFor = [&](qint32 descriptionHeight) {
        return std::max(descriptionTop + descriptionHeight, iconBottom) + ButtonGap + ButtonRect.height() +
               BottomMargin;
    };
    // Measured first at full width, as if no scroll bar were shown.
    qint32 descriptionHeight = PlaceDescription(descriptionTop, DescriptionRect.width());
    // A maxHeight of 0 or below means no limit, so the description never scrolls.
    const bool scrolls = maxHeight > 0 && heightFor(descriptionHeight) > maxHeight;
    m_scrDescription->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    if (scrolls) {
        // The label is measured again at the narrower width beside the bar, and the visible area
        // is cut to what the maximum leaves; e.g. maxHeight 300 with descriptionTop 40 leaves 300
        // - 40 - 12 - 20 - 20 = 208, and the value is clamped at 0 when the header alone uses up
        // the space.
        PlaceDescription(descriptionTop, besideBar);
        descriptionHeight = std::max(maxHeight - descriptionTop - ButtonGap - ButtonRect.height() - BottomMargin, 0);
        m_scrDescription->setGeometry(DescriptionRect.left(), descriptionTop, DescriptionRect.width(),
                                      descriptionHeight);
    }
    // Same rule as heightFor, so the returned height equals heightFor of the final description
    // height.
    const qint32 buttonTop = std::max(descriptionTop + descriptionHeight, iconBottom) + ButtonGap;
    m_btnDismiss->setGeometry(ButtonRect.left(), buttonTop, ButtonRect.width(), ButtonRect.height());
    return buttonTop + ButtonRect.height() + BottomMargin;
}

// Sizes the description label to its text at the width and places the
// scroll area around it; answers the label's height.
qint32 ccMsgBox::PlaceDescription(qint32 top, qint32 width)
{
    // Measured from the design height, then set to the measured height; the scroll area takes the
    // label's height but keeps the full design width, and Fill replaces this geometry when the
    // description scrolls.
    m_lblDescription->resize(width, DescriptionRect.height());
    const qint32 height = ExtensionRectControl::GetBestHeightQVR(m_lblDescription);
    m_lblDescription->resize(width, height);
    m_scrDescription->setGeometry(DescriptionRect.left(), top, DescriptionRect.width(), height);
    return height;
}
