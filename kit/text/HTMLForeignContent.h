#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <array>
#include <list>
#include <vector>

// The elements open from an svg or a math element on, as a browser's tree
// builder keeps them, so far as they decide how its tokenizer reads what
// follows: only an element of HTML makes its content raw text, and a
// browser makes one only where HTML is read. Inside svg and math, elements
// are theirs, until the svg or math element ends or one of the start tags
// that leave foreign content (b, big, blockquote, body, br, center, code, dd,
// div, dl, dt, em, embed, h1-h6, head, hr, i, img, li, listing, menu, meta,
// nobr, ol, p, pre, ruby, s, small, span, strong, strike, sub, sup, table,
// tt, u, ul, var; font with a color, face or size), or "</br>" or "</p>",
// closes them. HTML is read again inside svg's foreignObject, desc and
// title, and math's mi, mo, mn, ms, mtext and an annotation-xml whose
// encoding, its character references read, is "text/html" or
// "application/xhtml+xml" in any case of ASCII letters (an svg or math
// element in them is foreign again); an annotation-xml of another encoding
// reads an svg start tag as HTML, and mi, mo, mn, ms and mtext mglyph and
// malignmark as math. A self-closing svg or math element opens nothing.
//
// The elements open before the outermost svg or math element are not
// kept: an end tag that would close one of them (and the svg or math
// element with it) closes nothing here. HTML elements inside foreignObject
// and the others close at their end tags as a browser's "in body" rules
// close them, and a p, li, dd, dt or heading at the start tags that close
// them; misnested character formats are not rebuilt. At most MaximumOpen
// elements are kept open; past them a start tag opens nothing.
//
// A tag looks through none of the elements open: each element keeps where
// the last elements of the kinds a tag looks for or stops at are open at
// it, and each name read, where the last elements so named are open.
class HTMLForeignContent
{
public:
    using Attributes = QList<QPair<QString, QString>>;

    static constexpr qsizetype MaximumOpen = 64;
    // Past so many names read, those of no open element are let go.
    static constexpr qsizetype MaximumNames = 1024;

    HTMLForeignContent() = default;
    // Its elements and table of names point into its own list of names.
    HTMLForeignContent(const HTMLForeignContent &) = delete;
    HTMLForeignContent &operator=(const HTMLForeignContent &) = delete;

    // Reads a start tag (its name in lower case); true when it makes an
    // element of HTML, false for one of svg or math.
    bool startTag(const QString &name, const Attributes &attributes, bool closed)
    {
        return (m_open.empty() && !opensForeign(name)) || readStartTag(name, attributes, closed);
    }
    void endTag(const QString &name)
    {
        if (!m_open.empty())
            readEndTag(name);
    }
    // Whether "<![CDATA[" opens a section of text: where it comes, HTML is
    // not read.
    bool readsCharacterData() const { return !m_open.empty() && m_open.back().space != Space::Html; }

    // The elements open from the outermost svg or math element on.
    qsizetype open() const { return qsizetype(m_open.size()); }
    // The fewest of them open since markOpen().
    qsizetype leastOpen() const { return m_leastOpen; }
    void markOpen() { m_leastOpen = open(); }
    // The names kept, at most MaximumNames.
    qsizetype names() const { return m_namesByText.size(); }

private:
    enum class Space { Html, Svg, MathML };
    // Where HTML is read in an element of svg or math.
    enum class Integration { None, Html, MathText, AnnotationXml };
    // A name read in a tag: what it means to the tags read inside svg and
    // math, and the last elements so named open (-1 for none).
    struct TagName
    {
        QString text;
        unsigned kind;
        qsizetype lastHtml = -1;
        qsizetype lastForeign = -1; // of svg or math
    };
    // The last elements open, at an element or before it, of the kinds a
    // tag looks for or stops at; -1 for none.
    struct Marks
    {
        qsizetype html = -1; // an element of HTML
        qsizetype heading = -1;
        qsizetype paragraph = -1;
        qsizetype listItem = -1;
        qsizetype description = -1; // a dd or dt
        qsizetype special = -1;
        qsizetype scope = -1;          // one that bounds the search for an element in scope
        qsizetype paragraphScope = -1; // for a p
        qsizetype itemScope = -1;      // for an li, dd or dt that a start tag closes
    };
    // A name of at most four characters (most tags' names) found last at the
    // place its characters lead to, so that it is found again without the
    // table's hashing.
    struct Recent
    {
        quint64 packed = 0;
        TagName *name = nullptr;
    };
    struct Element
    {
        TagName *name;
        Space space;
        Integration integration;
        unsigned kind; // what it means to the tags read inside it
        Marks marks;
        qsizetype sameNameBefore; // the last element so named, and of HTML or not as it is, open before it
    };

    static bool opensForeign(const QString &name)
    {
        return name == QLatin1String("svg") || name == QLatin1String("math");
    }
    static qsizetype &lastOpen(TagName &name, Space space)
    {
        return space == Space::Html ? name.lastHtml : name.lastForeign;
    }
    TagName &named(const QString &text);
    TagName &namedInTable(const QString &text);
    void forgetClosedNames();
    bool readStartTag(const QString &text, const Attributes &attributes, bool closed);
    void readEndTag(const QString &text);
    bool readsAsHtml(const QString &text) const;
    void pushForeign(TagName &name, Space space, const Attributes &attributes);
    // Whether another element may open: past MaximumOpen, none does.
    bool full() const { return open() == MaximumOpen; }
    void push(TagName &name, Space space, Integration integration, unsigned kind);
    const Marks &lastMarks() const
    {
        static constexpr Marks none;
        return m_open.empty() ? none : m_open.back().marks;
    }
    void popTo(qsizetype index);
    void popToHtml();
    void htmlStartTag(TagName &name);
    void closeBefore(unsigned kind);
    void closeInScope(qsizetype element, qsizetype bound);
    void foreignEndTag(const TagName &name);
    void htmlEndTag(const TagName &name);

    std::vector<Element> m_open;
    // The names read, each where it stays while others come and go, by their
    // text, and those of at most four characters found last.
    std::list<TagName> m_names;
    QHash<QString, TagName *> m_namesByText;
    std::array<Recent, 64> m_recent{};
    qsizetype m_leastOpen = 0;
};
