#include "kit/text/HTMLForeignContent.h"

#include "kit/text/HTMLCharacterReferences.h"

#include <QHash>

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace {

// What a tag's name means where HTML is read inside svg or math, whether
// it leaves them, and where an element of theirs so named reads HTML.
enum Kind : unsigned {
    LeavesForeign = 1,    // a start tag that leaves svg and math
    OpensNothing = 2,     // a void element, or one the body ignores
    ClosesParagraph = 4,  // a start tag that closes an open p first
    ClosesInScope = 8,    // an end tag that closes its element only when in scope, whatever is open after it
    Special = 16,         // an end tag looking for another element stops at it
    BoundsScope = 32,     // so does one looking for its element in scope
    BoundsParagraph = 64, // and one looking for a p in scope
    BoundsItem = 128,     // and a start tag looking for an li, dd or dt to close
    Heading = 256,
    Paragraph = 512,
    ListItem = 1024,
    DescriptionItem = 2048,    // dd and dt
    Font = 4096,               // leaves svg and math with a color, face or size
    SvgHtml = 8192,            // svg's foreignobject, desc and title read HTML
    MathText = 16384,          // math's mi, mo, mn, ms and mtext
    Annotation = 32768,        // math's annotation-xml
    OpensForeign = 65536,      // svg and math
    EndLeavesForeign = 131072, // an end tag that leaves svg and math
    // a place where HTML is read inside svg or math (and an annotation-xml
    // of another encoding) bounds every search
    IntegrationPoint = Special | BoundsScope | BoundsParagraph | BoundsItem,
};

unsigned kindOf(const QString &name)
{
    static const QHash<QString, unsigned> kinds = [] {
        QHash<QString, unsigned> table;
        const auto add = [&table](unsigned kind, std::initializer_list<const char *> names) {
            for (const char *one : names)
                table[QLatin1String(one)] |= kind;
        };
        add(Heading | LeavesForeign | ClosesParagraph | ClosesInScope, {"h1", "h2", "h3", "h4", "h5", "h6"});
        add(LeavesForeign,
            {"b",      "big",  "blockquote", "body",  "br",  "center", "code", "dd",    "div",     "dl",
             "dt",     "em",   "embed",      "head",  "hr",  "i",      "img",  "li",    "listing", "menu",
             "meta",   "nobr", "ol",         "p",     "pre", "ruby",   "s",    "small", "span",    "strong",
             "strike", "sub",  "sup",        "table", "tt",  "u",      "ul",   "var"});
        add(OpensNothing,
            {"area",     "base",    "basefont", "bgsound", "br",    "col",    "embed", "frame", "hr",   "image", "img",
             "input",    "keygen",  "link",     "meta",    "param", "source", "track", "wbr",   "html", "body",  "head",
             "frameset", "caption", "colgroup", "tbody",   "tfoot", "thead",  "tr",    "td",    "th"});
        add(ClosesParagraph,
            {"address", "article",   "aside",      "blockquote", "center",  "details", "dialog", "dir",  "div",
             "dl",      "fieldset",  "figcaption", "figure",     "footer",  "header",  "hgroup", "main", "menu",
             "nav",     "ol",        "p",          "search",     "section", "summary", "ul",     "pre",  "listing",
             "form",    "plaintext", "table",      "hr",         "xmp",     "li",      "dd",     "dt"});
        add(ClosesInScope,
            {"address", "article", "aside",    "blockquote", "button", "center", "details", "dialog",  "dir",
             "div",     "dl",      "fieldset", "figcaption", "figure", "footer", "header",  "hgroup",  "listing",
             "main",    "menu",    "nav",      "ol",         "pre",    "search", "section", "summary", "ul",
             "form",    "p",       "li",       "dd",         "dt",     "applet", "marquee", "object"});
        add(Special, {"address", "div", "p"});
        add(Special | BoundsItem,
            {"applet",    "article",  "aside",    "blockquote", "button",  "center",   "dd",       "details", "dir",
             "dl",        "dt",       "fieldset", "figcaption", "figure",  "footer",   "form",     "h1",      "h2",
             "h3",        "h4",       "h5",       "h6",         "header",  "hgroup",   "iframe",   "li",      "listing",
             "main",      "marquee",  "menu",     "nav",        "noembed", "noframes", "noscript", "object",  "ol",
             "plaintext", "pre",      "script",   "search",     "section", "select",   "style",    "summary", "table",
             "template",  "textarea", "title",    "ul",         "xmp"});
        add(BoundsScope | BoundsParagraph,
            {"applet", "caption", "html", "table", "td", "th", "marquee", "object", "template"});
        add(BoundsParagraph, {"button"});
        add(Paragraph, {"p"});
        add(ListItem, {"li"});
        add(DescriptionItem, {"dd", "dt"});
        add(Font, {"font"});
        add(SvgHtml, {"foreignobject", "desc", "title"});
        add(MathText, {"mi", "mo", "mn", "ms", "mtext"});
        add(Annotation, {"annotation-xml"});
        add(OpensForeign, {"svg", "math"});
        add(EndLeavesForeign, {"br", "p"});
        return table;
    }();
    return kinds.value(name);
}

// Whether a start tag of a name of that kind leaves svg and math (font only
// with a color, face or size).
bool leavesForeign(unsigned kind, const HTMLForeignContent::Attributes &attributes)
{
    if (kind & Font)
        return std::any_of(attributes.cbegin(), attributes.cend(), [](const auto &attribute) {
            return attribute.first == QLatin1String("color") || attribute.first == QLatin1String("face") ||
                   attribute.first == QLatin1String("size");
        });
    return kind & LeavesForeign;
}

// Whether two names are one, telling most apart by their length and first
// character without a call.
bool isSameName(const QString &one, const QString &other)
{
    return one.size() == other.size() && (one.isEmpty() || one.front() == other.front()) && one == other;
}

// Appends the character that an attribute's value starts with, or what the
// character reference it starts with stands for, as a browser reads the
// value; gives how many of its characters that takes.
qsizetype readFirst(QStringView value, QString &read)
{
    if (const qsizetype taken = HTMLCharacterReferences::Read(value, HTMLCharacterReferences::Context::Attribute, read))
        return taken;
    read += value.front();
    return 1;
}

// Whether a value that reads as read so far, and as at least least
// characters in all, may read as name (in lower case) in any case of ASCII
// letters, its characters before the one at from having been compared.
bool mayReadAs(QStringView read, qsizetype from, qsizetype least, QLatin1String name)
{
    if (least > name.size())
        return false;
    for (qsizetype i = from; i < read.size(); ++i) {
        const char16_t c = read.at(i).unicode();
        if ((c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c) != char16_t(name.at(i).unicode()))
            return false;
    }
    return true;
}

// Whether an annotation-xml's encoding, its character references read as in
// any attribute's value, is text/html or application/xhtml+xml in any case
// of ASCII letters. The references are read one at a time, and only while
// what they give may still be one of the two.
bool isHtmlEncoding(QStringView value)
{
    const QLatin1String html("text/html");
    const QLatin1String xhtml("application/xhtml+xml");
    QString read;
    read.reserve(xhtml.size() + 2);
    bool maybeHtml = true;
    bool maybeXhtml = true;
    for (qsizetype at = 0; at < value.size() && (maybeHtml || maybeXhtml);) {
        const qsizetype from = read.size();
        at += readFirst(value.sliced(at), read);
        // What is left of the value reads as one character at least.
        const qsizetype least = read.size() + (at < value.size() ? 1 : 0);
        maybeHtml = maybeHtml && mayReadAs(read, from, least, html);
        maybeXhtml = maybeXhtml && mayReadAs(read, from, least, xhtml);
    }
    return (maybeHtml && read.size() == html.size()) || (maybeXhtml && read.size() == xhtml.size());
}

bool isHtmlEncoding(const HTMLForeignContent::Attributes &attributes)
{
    const auto encoding = std::find_if(attributes.cbegin(), attributes.cend(), [](const auto &attribute) {
        return attribute.first == QLatin1String("encoding");
    });
    return encoding != attributes.cend() && isHtmlEncoding(encoding->second);
}

// A name of one to four characters, none of them U+0000, as the number its
// characters make; 0 for any other.
quint64 packedName(const QString &text)
{
    if (text.isEmpty() || text.size() > 4)
        return 0;
    quint64 packed = 0;
    for (const QChar c : text) {
        if (c.isNull())
            return 0;
        packed = packed << 16 | c.unicode();
    }
    return packed;
}

} // namespace

// The name so written.
HTMLForeignContent::TagName &HTMLForeignContent::named(const QString &text)
{
    const quint64 packed = packedName(text);
    if (packed == 0)
        return namedInTable(text);
    Recent &recent = m_recent[packed * 0x9E3779B97F4A7C15ULL >> 58];
    if (recent.packed != packed)
        recent = {packed, &namedInTable(text)};
    return *recent.name;
}

// The name so written in the table of names; past MaximumNames names, those
// of no open element are let go first.
HTMLForeignContent::TagName &HTMLForeignContent::namedInTable(const QString &text)
{
    if (TagName *const name = m_namesByText.value(text))
        return *name;
    if (m_namesByText.size() >= MaximumNames)
        forgetClosedNames();
    TagName &name = m_names.emplace_back(TagName{text, kindOf(text)});
    m_namesByText.insert(name.text, &name);
    return name;
}

void HTMLForeignContent::forgetClosedNames()
{
    for (auto name = m_names.begin(); name != m_names.end();) {
        if (name->lastHtml >= 0 || name->lastForeign >= 0) {
            ++name;
            continue;
        }
        m_namesByText.remove(name->text);
        name = m_names.erase(name);
    }
    m_recent.fill({});
}

// A start tag inside svg or math, or one of them.
bool HTMLForeignContent::readStartTag(const QString &text, const Attributes &attributes, bool closed)
{
    TagName &name = named(text);
    if (!readsAsHtml(text)) {
        if (!leavesForeign(name.kind, attributes)) {
            if (!closed)
                pushForeign(name, m_open.back().space, attributes);
            return false;
        }
        popToHtml();
    }
    if (name.kind & OpensForeign) {
        if (!closed)
            pushForeign(name, text == QLatin1String("svg") ? Space::Svg : Space::MathML, attributes);
        return false;
    }
    if (!m_open.empty())
        htmlStartTag(name);
    return true;
}

// An end tag. One of the element open last closes it, without a look at
// the names read (no element of svg or math is a p or br: their start tags
// leave svg and math).
void HTMLForeignContent::readEndTag(const QString &text)
{
    if (isSameName(m_open.back().name->text, text)) {
        popTo(open() - 1);
        return;
    }
    const TagName &name = named(text);
    if (m_open.back().space == Space::Html) {
        htmlEndTag(name);
    } else if (name.kind & EndLeavesForeign) {
        popToHtml();
        htmlEndTag(name);
    } else {
        foreignEndTag(name);
    }
}

// Whether a start tag so named is read by HTML's rules where the tags read
// last leave the tree.
bool HTMLForeignContent::readsAsHtml(const QString &text) const
{
    if (m_open.empty())
        return true;
    const Element &current = m_open.back();
    switch (current.integration) {
    case Integration::Html:
        return true;
    case Integration::MathText:
        return text != QLatin1String("mglyph") && text != QLatin1String("malignmark");
    case Integration::AnnotationXml:
        return text == QLatin1String("svg");
    case Integration::None:
        break;
    }
    return current.space == Space::Html;
}

// Opens an element of svg or math, where HTML is read as its name (and an
// annotation-xml's encoding) tells.
void HTMLForeignContent::pushForeign(TagName &name, Space space, const Attributes &attributes)
{
    if (full())
        return;
    Integration integration = Integration::None;
    if (space == Space::Svg && (name.kind & SvgHtml))
        integration = Integration::Html;
    else if (space == Space::MathML && (name.kind & MathText))
        integration = Integration::MathText;
    else if (space == Space::MathML && (name.kind & Annotation))
        integration = isHtmlEncoding(attributes) ? Integration::Html : Integration::AnnotationXml;
    push(name, space, integration, integration == Integration::None ? 0U : unsigned(IntegrationPoint));
}

void HTMLForeignContent::push(TagName &name, Space space, Integration integration, unsigned kind)
{
    const qsizetype index = open();
    Marks marks = lastMarks();
    const auto mark = [kind, index](unsigned of, qsizetype &last) {
        if (kind & of)
            last = index;
    };
    if (space == Space::Html)
        marks.html = index;
    mark(Heading, marks.heading);
    mark(Paragraph, marks.paragraph);
    mark(ListItem, marks.listItem);
    mark(DescriptionItem, marks.description);
    mark(Special, marks.special);
    mark(BoundsScope, marks.scope);
    mark(BoundsParagraph, marks.paragraphScope);
    mark(BoundsItem, marks.itemScope);
    m_open.push_back({&name, space, integration, kind, marks, std::exchange(lastOpen(name, space), index)});
}

void HTMLForeignContent::popTo(qsizetype index)
{
    while (open() > index) {
        const Element &element = m_open.back();
        lastOpen(*element.name, element.space) = element.sameNameBefore;
        m_open.pop_back();
    }
    m_leastOpen = std::min(m_leastOpen, index);
}

// Closes the elements of svg and math after the last element of HTML or
// place where HTML is read.
void HTMLForeignContent::popToHtml()
{
    qsizetype index = open();
    while (index > 0) {
        const Element &element = m_open.at(index - 1);
        if (element.space == Space::Html || element.integration == Integration::Html ||
            element.integration == Integration::MathText)
            break;
        --index;
    }
    popTo(index);
}

// A start tag read as HTML inside svg or math: it may close a p, li, dd, dt
// or heading first; a void element, or one the body ignores, opens nothing.
void HTMLForeignContent::htmlStartTag(TagName &name)
{
    closeBefore(name.kind);
    if (!(name.kind & OpensNothing) && !full())
        push(name, Space::Html, Integration::None, name.kind);
}

void HTMLForeignContent::closeBefore(unsigned kind)
{
    if (kind & ClosesParagraph) {
        const Marks &marks = lastMarks();
        closeInScope(marks.paragraph, marks.paragraphScope);
    }
    if (kind & (ListItem | DescriptionItem)) {
        const Marks &marks = lastMarks();
        closeInScope(kind & ListItem ? marks.listItem : marks.description, marks.itemScope);
    }
    if ((kind & Heading) && !m_open.empty() && (m_open.back().kind & Heading))
        popTo(open() - 1);
}

// Closes an element of HTML open after the last that bounds the search for
// it.
void HTMLForeignContent::closeInScope(qsizetype element, qsizetype bound)
{
    if (element >= 0 && element >= bound)
        popTo(element);
}

// An end tag where an element of svg or math is the last open: it closes
// the last of them so named open after the last element of HTML, else
// HTML's rules take it.
void HTMLForeignContent::foreignEndTag(const TagName &name)
{
    const qsizetype html = lastMarks().html;
    if (name.lastForeign > html)
        popTo(name.lastForeign);
    else if (html >= 0)
        htmlEndTag(name);
}

// The last open HTML element so named (any heading for a heading), when an
// end tag reaches it: up to a place where HTML is read (or any other special
// element of svg or math), and an element of HTML that bounds a scope, or,
// for an element the tag closes whatever is open after it, any special one.
void HTMLForeignContent::htmlEndTag(const TagName &name)
{
    const Marks &marks = lastMarks();
    const qsizetype element = name.kind & Heading ? marks.heading : name.lastHtml;
    if (!(name.kind & ClosesInScope))
        closeInScope(element, marks.special);
    else
        closeInScope(element, name.kind & Paragraph ? marks.paragraphScope : marks.scope);
}
