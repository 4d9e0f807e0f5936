#include "kit/text/HTMLViewerQVR.h"

#include "common/core/DebugLog.h"
#include "common/core/UserMessages.h"
#include "common/files/EncodedText.h"
#include "common/files/FolderItemTempFiles.h"
#include "common/files/FolderItemTextFiles.h"

#include <QFile>
#include <QImage>

#include <algorithm>

namespace {

// The lines the text of a page wraps into at the least: each run of text
// between two tags as many as it fills at perLine characters a line (a
// short word in a cell of a wide row, none).
qsizetype wrappedLines(const QString &html, qsizetype perLine)
{
    qsizetype lines = 0;
    qsizetype run = 0;
    bool inTag = false;
    for (const QChar c : html) {
        if (c == QLatin1Char('<')) {
            lines += run / perLine;
            run = 0;
            inTag = true;
        } else if (c == QLatin1Char('>')) {
            inTag = false;
        } else if (!inTag) {
            ++run;
        }
    }
    return lines + run / perLine;
}

} // namespace

HTMLViewerQVR::HTMLViewerQVR(QWidget *parent) : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl &url) { Event_NewWindow(url); });
}

HTMLViewerQVR::~HTMLViewerQVR()
{
    for (auto page = m_pages.crbegin(); page != m_pages.crend(); ++page) {
        if (page->exists() && !QFile::remove(page->path()))
            DebugLog::write(QStringLiteral("Failed to delete temporary HTML file at: ") + page->path());
    }
    m_pages.clear();
    m_texts.clear();
}

void HTMLViewerQVR::LoadTemporaryPageQVR(const QString &html)
{
    FolderItem page = FolderItemExtension::GetTempFolderItemQVR(true, QString());
    if (page.isNull()) {
        UserMessages::ShowMessage(QStringLiteral("Could not load temporary HTML page because a temporary item could "
                                                 "not be allocated on the startup disk."),
                                  QStringLiteral("Please ensure you have permission to write to this disk."));
        return;
    }
    if (!FolderItemExtension::SaveInfoToFileQVR(page, EncodedText::utf8(html), true)) {
        // The temporary item exists already (it is made exclusively): it goes too.
        QFile::remove(page.path());
        return;
    }
    if (!page.exists()) {
        UserMessages::ShowMessage(
            QStringLiteral("Failed to find temporary HTML page after it was written to the disk."),
            QStringLiteral("The temporary file may have been deleted before it could be read, or you may have not "
                           "had permission to create this file in the computer's temporary folder."));
        return;
    }
    m_pages.append(page);
    const QUrl url = QUrl::fromLocalFile(page.path());
    m_texts.insert(url, html);
    showSource(url, html);
}

// The document lays the start of its page out again, tables there whole,
// whenever the viewport changes width, as it does when the vertical scroll
// bar appears for a long page or goes for a short one: a page that starts
// more lines than the viewport shows is set with that bar shown, so that it
// is laid out once, at the width it keeps.
void HTMLViewerQVR::showSource(const QUrl &url, const QString &html)
{
    const Qt::ScrollBarPolicy policy = verticalScrollBarPolicy();
    if (policy == Qt::ScrollBarAsNeeded && startsMoreLinesThanShown(html))
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setSource(url, QTextDocument::HtmlResource);
    setVerticalScrollBarPolicy(policy);
}

// The lines a page starts, and as many more as its text wraps into at the
// least: a line holds no more characters than the narrowest letter fits
// across the viewport (a long text in a narrow cell of a nested table
// starts few lines and wraps into many).
bool HTMLViewerQVR::startsMoreLinesThanShown(const QString &html) const
{
    const int shown = viewport()->height() / std::max(1, fontMetrics().lineSpacing());
    qsizetype starts = 0;
    for (const char *tag : {"<p>", "<br>", "<li>", "<tr>"})
        starts += html.count(QLatin1String(tag));
    const int perLine =
        std::max(1, viewport()->width() / std::max(1, fontMetrics().horizontalAdvance(QLatin1Char('i'))));
    return starts + wrappedLines(html, perLine) > shown;
}

void HTMLViewerQVR::doSetSource(const QUrl &name, QTextDocument::ResourceType type)
{
    m_source = name.adjusted(QUrl::RemoveFragment);
    QTextBrowser::doSetSource(name, type);
}

QVariant HTMLViewerQVR::loadResource(int type, const QUrl &name)
{
    const QUrl page = name.adjusted(QUrl::RemoveFragment);
    // A text, not bytes: the browser would decode bytes by their "meta".
    if (type == QTextDocument::HtmlResource && m_texts.contains(page))
        return m_texts.value(page);
    if (type == QTextDocument::HtmlResource && page == m_source)
        return QTextBrowser::loadResource(type, name);
    // Neither nothing nor an image that fails to load: the document and its
    // image handler would then read the named file themselves.
    if (type == QTextDocument::ImageResource) {
        QImage blank(1, 1, QImage::Format_ARGB32);
        blank.fill(Qt::transparent);
        return blank;
    }
    return QByteArray();
}
