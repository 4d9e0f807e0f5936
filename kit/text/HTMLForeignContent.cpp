#include "kit/text/HTMLForeignContent.h"

#include <QHash>

#include <algorithm>
#include <initializer_list>

namespace {

using Names = std::initializer_list<QStringView>;

bool isOneOf(const QString &name, Names names)
{
    return std::find(names.begin(), names.end(), QStringView(name)) != names.end();
}

// What a tag's name means where HTML is read inside svg or math, and
// whether it leaves them.
enum Kind : unsigned {
    LeavesForeign = 1,   // a start tag that leaves svg and math
    OpensNothing = 2,    // a void element, or one the body ignores
    ClosesParagraph = 4, // a start tag that closes an open p first
    ClosesInScope = 8,   // an end tag that closes its element only when in scope, whatever is open after it
    Special = 16,        // an end tag looking for another element stops at it
    BoundsScope = 32,    // so does one looking for its element in scope
    Heading = 64,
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
        add(Special,
            {"address",  "applet",   "article",  "aside",    "blockquote", "button",   "center",     "dd",
             "details",  "dir",      "div",      "dl",       "dt",         "fieldset", "figcaption", "figure",
             "footer",   "form",     "h1",       "h2",       "h3",         "h4",       "h5",         "h6",
             "header",   "hgroup",   "iframe",   "li",       "listing",    "main",     "marquee",    "menu",
             "nav",      "noembed",  "noframes", "noscript", "object",     "ol",       "p",          "plaintext",
             "pre",      "script",   "search",   "section",  "select",     "style",    "summary",    "table",
             "template", "textarea", "title",    "ul",       "xmp"});
        add(BoundsScope, {"applet", "caption", "html", "table", "td", "th", "marquee", "object", "template"});
        return table;
    }();
    return kinds.value(name);
}

// Whether a start tag leaves svg and math (font only with a color, face or
// size).
bool leavesForeign(const QString &name, const HTMLForeignContent::Attributes &attributes)
{
    if (name == QLatin1String("font"))
        return std::any_of(attributes.cbegin(), attributes.cend(), [](const auto &attribute) {
            return isOneOf(attribute.first, {u"color", u"face", u"size"});
        });
    return kindOf(name) & LeavesForeign;
}

// Whether two names are one, telling most apart by their length and first
// character without a call: an end tag may compare its name with every
// element open.
bool isSameName(const QString &one, const QString &other)
{
    return one.size() == other.size() && (one.isEmpty() || one.front() == other.front()) && one == other;
}

bool equalsInAscii(const QString &value, QLatin1String lower)
{
    if (value.size() != lower.size())
        return false;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char16_t c = value.at(i).unicode();
        if ((c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c) != char16_t(lower.at(i).unicode()))
            return false;
    }
    return true;
}

} // namespace

// A start tag inside svg or math, or one of them.
bool HTMLForeignContent::readStartTag(const QString &name, const Attributes &attributes, bool closed)
{
    if (!readsAsHtml(name)) {
        if (!leavesForeign(name, attributes)) {
            if (!closed)
                push(name, m_open.back().space, attributes);
            return false;
        }
        popToHtml();
    }
    if (opensForeign(name)) {
        if (!closed)
            push(name, name == QLatin1String("svg") ? Space::Svg : Space::MathML, attributes);
        return false;
    }
    if (!m_open.empty())
        htmlStartTag(name);
    return true;
}

void HTMLForeignContent::readEndTag(const QString &name)
{
    if (m_open.back().space == Space::Html) {
        htmlEndTag(name);
    } else if (name == QLatin1String("br") || name == QLatin1String("p")) {
        popToHtml();
        htmlEndTag(name);
    } else {
        foreignEndTag(name);
    }
}

// Whether a start tag so named is read by HTML's rules where the tags read
// last leave the tree.
bool HTMLForeignContent::readsAsHtml(const QString &name) const
{
    if (m_open.empty())
        return true;
    const Element &current = m_open.back();
    switch (current.integration) {
    case Integration::Html:
        return true;
    case Integration::MathText:
        return name != QLatin1String("mglyph") && name != QLatin1String("malignmark");
    case Integration::AnnotationXml:
        return name == QLatin1String("svg");
    case Integration::None:
        break;
    }
    return current.space == Space::Html;
}

void HTMLForeignContent::push(const QString &name, Space space, const Attributes &attributes)
{
    if (open() == MaximumOpen)
        return;
    Element element{name, space};
    if (space == Space::Html) {
        element.kind = kindOf(name);
    } else if (space == Space::Svg && isOneOf(name, {u"foreignobject", u"desc", u"title"})) {
        element.integration = Integration::Html;
    } else if (space == Space::MathML && isOneOf(name, {u"mi", u"mo", u"mn", u"ms", u"mtext"})) {
        element.integration = Integration::MathText;
    } else if (space == Space::MathML && name == QLatin1String("annotation-xml")) {
        const auto encoding = std::find_if(attributes.cbegin(), attributes.cend(), [](const auto &attribute) {
            return attribute.first == QLatin1String("encoding");
        });
        const bool html =
            encoding != attributes.cend() && (equalsInAscii(encoding->second, QLatin1String("text/html")) ||
                                              equalsInAscii(encoding->second, QLatin1String("application/xhtml+xml")));
        element.integration = html ? Integration::Html : Integration::AnnotationXml;
    }
    if (element.integration != Integration::None)
        element.kind = Special | BoundsScope;
    m_open.push_back(std::move(element));
}

void HTMLForeignContent::popTo(qsizetype index)
{
    m_open.resize(std::size_t(index));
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
void HTMLForeignContent::htmlStartTag(const QString &name)
{
    closeBefore(name);
    if (!(kindOf(name) & OpensNothing))
        push(name, Space::Html, {});
}

void HTMLForeignContent::closeBefore(const QString &name)
{
    const unsigned kind = kindOf(name);
    if (kind & ClosesParagraph) {
        if (const qsizetype paragraph = findInScope(QStringLiteral("p"), true); paragraph >= 0)
            popTo(paragraph);
    }
    const bool item = name == QLatin1String("li");
    if (item || name == QLatin1String("dd") || name == QLatin1String("dt")) {
        for (qsizetype index = open() - 1; index >= 0; --index) {
            const Element &element = m_open.at(index);
            const bool html = element.space == Space::Html;
            if (html && (item ? isSameName(element.name, name) : isOneOf(element.name, {u"dd", u"dt"}))) {
                popTo(index);
                return;
            }
            if ((element.kind & Special) && !(html && isOneOf(element.name, {u"address", u"div", u"p"})))
                return;
        }
    }
    if ((kind & Heading) && !m_open.empty() && (m_open.back().kind & Heading))
        popTo(open() - 1);
}

// An end tag where an element of svg or math is the last open: it closes
// the last of them so named, unless an element of HTML comes first, where
// HTML's rules take it.
void HTMLForeignContent::foreignEndTag(const QString &name)
{
    for (qsizetype index = open() - 1; index >= 0; --index) {
        if (isSameName(m_open.at(index).name, name)) {
            popTo(index);
            return;
        }
        if (index > 0 && m_open.at(index - 1).space == Space::Html) {
            htmlEndTag(name);
            return;
        }
    }
}

void HTMLForeignContent::htmlEndTag(const QString &name)
{
    if (const qsizetype element = findInScope(name, kindOf(name) & ClosesInScope); element >= 0)
        popTo(element);
}

// The last open HTML element so named (any heading for a heading) that an
// end tag reaches: up to a place where HTML is read (or any other special
// element of svg or math), and an element of HTML that bounds a scope, or,
// when not scoped, any special one.
qsizetype HTMLForeignContent::findInScope(const QString &name, bool scoped) const
{
    const bool heading = kindOf(name) & Heading;
    const bool paragraph = name == QLatin1String("p");
    for (qsizetype index = open() - 1; index >= 0; --index) {
        const Element &element = m_open.at(index);
        if (element.space == Space::Html && (isSameName(element.name, name) || (heading && (element.kind & Heading))))
            return index;
        if (scoped ? (element.kind & BoundsScope) || (paragraph && element.name == QLatin1String("button"))
                   : (element.kind & Special))
            return -1;
    }
    return -1;
}
