#pragma once

#include <QList>
#include <QPair>
#include <QString>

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
// encoding is "text/html" or "application/xhtml+xml" (an svg or math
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
// elements are kept open; past them a start tag opens nothing, so that no
// end tag looks further back than that.
class HTMLForeignContent
{
public:
    using Attributes = QList<QPair<QString, QString>>;

    static constexpr qsizetype MaximumOpen = 64;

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

private:
    enum class Space { Html, Svg, MathML };
    // Where HTML is read in an element of svg or math.
    enum class Integration { None, Html, MathText, AnnotationXml };
    struct Element
    {
        QString name;
        Space space;
        Integration integration = Integration::None;
        unsigned kind = 0; // what its name means to the tags read inside it
    };

    static bool opensForeign(const QString &name)
    {
        return name == QLatin1String("svg") || name == QLatin1String("math");
    }
    bool readStartTag(const QString &name, const Attributes &attributes, bool closed);
    void readEndTag(const QString &name);
    bool readsAsHtml(const QString &name) const;
    void push(const QString &name, Space space, const Attributes &attributes);
    void popTo(qsizetype index);
    void popToHtml();
    void htmlStartTag(const QString &name);
    void closeBefore(const QString &name);
    void foreignEndTag(const QString &name);
    void htmlEndTag(const QString &name);
    qsizetype findInScope(const QString &name, bool scoped) const;

    std::vector<Element> m_open;
    qsizetype m_leastOpen = 0;
};
