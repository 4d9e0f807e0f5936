#pragma once

#include "platform/core/FolderItem.h"

#include <QHash>
#include <QList>
#include <QTextBrowser>
#include <QUrl>

// Shows HTML pages that the program wrote (HTML from outside goes through
// OutsideHTML first): each page is written to a new temporary file and
// loaded, and the viewer shows exactly the text it was given, never the
// file's bytes decoded by what they say of themselves (a "meta" naming a
// character set); every file it wrote is deleted when the viewer goes (with
// its window). It follows no link itself: a clicked
// link is raised as NewWindow for the window to handle. It reads nothing but
// the pages the program sets as its source: images, style sheets and other
// resources that a page names (absolute paths, file: URLs, names relative to
// the page) come from text the program does not control, and are not loaded.
class HTMLViewerQVR : public QTextBrowser
{
    Q_OBJECT
public:
    explicit HTMLViewerQVR(QWidget *parent = nullptr);
    ~HTMLViewerQVR() override;

    // Writes html (UTF-8) to a new temporary file and shows it; a failure
    // is shown in a message and loads nothing.
    void LoadTemporaryPageQVR(const QString &html);

    // The files written so far, oldest first.
    const QList<FolderItem> &TemporaryPages() const { return m_pages; }

signals:
    void NewWindow(const QUrl &url);

protected:
    virtual void Event_NewWindow(const QUrl &url) { emit NewWindow(url); }
    void doSetSource(const QUrl &name, QTextDocument::ResourceType type) override;
    QVariant loadResource(int type, const QUrl &name) override;

private:
    void showSource(const QUrl &url, const QString &html);
    bool startsMoreLinesThanShown(const QString &html) const;

    QList<FolderItem> m_pages;
    // The text of each page written, by its file's URL.
    QHash<QUrl, QString> m_texts;
    // The page the program set as the source last.
    QUrl m_source;
};
