#include "kit/text/OutsideHTML.h"

#include "kit/text/HTMLTokenizer.h"

#include <QHash>
#include <QUrl>

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace {

using Token = HTMLTokenizer::Token;

bool isOneOf(const QString &name, std::initializer_list<const char *> names)
{
    return std::any_of(names.begin(), names.end(), [&name](const char *one) { return name == QLatin1String(one); });
}

// What an element's name means to the writer.
enum class Role { Other, Hidden, Heading, Format, List, Item, Line };

Role roleOf(const QString &name)
{
    static const QHash<QString, Role> roles = [] {
        QHash<QString, Role> table;
        const auto add = [&table](Role role, std::initializer_list<const char *> names) {
            for (const char *one : names)
                table.insert(QLatin1String(one), role);
        };
        add(Role::Hidden, {"script", "style", "title", "head"});
        add(Role::Heading, {"h1", "h2", "h3", "h4", "h5", "h6"});
        add(Role::Format, {"b", "strong", "i", "em", "u", "code", "tt", "sub", "sup"});
        add(Role::List, {"ul", "ol", "dl"});
        add(Role::Item, {"li", "dt", "dd"});
        // Elements whose text only is kept, on a line of its own, as a browser shows it.
        add(Role::Line,
            {"address",  "article",    "aside",  "body",   "caption", "center",  "details", "dialog",  "dir",
             "fieldset", "figcaption", "figure", "footer", "form",    "header",  "hgroup",  "html",    "legend",
             "main",     "menu",       "nav",    "option", "section", "summary", "tbody",   "tfoot",   "thead",
             "textarea", "select",     "iframe", "object", "video",   "audio",   "canvas",  "noscript"});
        return table;
    }();
    return roles.value(name, Role::Other);
}

bool isHeading(const QString &name)
{
    return roleOf(name) == Role::Heading;
}

bool isCharacterFormat(const QString &name)
{
    return roleOf(name) == Role::Format;
}

bool isList(const QString &name)
{
    return roleOf(name) == Role::List;
}

bool isItem(const QString &name)
{
    return roleOf(name) == Role::Item;
}

bool startsLine(const QString &name)
{
    return roleOf(name) == Role::Line;
}

bool hidesText(const QString &name)
{
    return roleOf(name) == Role::Hidden;
}

// Characters the document would read as structure rather than text (block
// and frame boundaries, objects) or that are controls, as spaces.
QChar plain(QChar c)
{
    const char16_t u = c.unicode();
    if ((u < 0x20 && u != '\t' && u != '\n') || u == 0x7f || u == QChar::LineSeparator ||
        u == QChar::ParagraphSeparator || u == QChar::ObjectReplacementCharacter || u == 0xfdd0 || u == 0xfdd1 ||
        u == QChar::Null)
        return QLatin1Char(' ');
    return c;
}

const QHash<QString, char16_t> &namedReferences()
{
    static const QHash<QString, char16_t> names = {
        {QStringLiteral("amp"), u'&'},      {QStringLiteral("lt"), u'<'},      {QStringLiteral("gt"), u'>'},
        {QStringLiteral("quot"), u'"'},     {QStringLiteral("apos"), u'\''},   {QStringLiteral("nbsp"), 0xa0},
        {QStringLiteral("copy"), 0xa9},     {QStringLiteral("reg"), 0xae},     {QStringLiteral("trade"), 0x2122},
        {QStringLiteral("hellip"), 0x2026}, {QStringLiteral("mdash"), 0x2014}, {QStringLiteral("ndash"), 0x2013},
        {QStringLiteral("lsquo"), 0x2018},  {QStringLiteral("rsquo"), 0x2019}, {QStringLiteral("ldquo"), 0x201c},
        {QStringLiteral("rdquo"), 0x201d},  {QStringLiteral("bull"), 0x2022},  {QStringLiteral("middot"), 0xb7},
        {QStringLiteral("laquo"), 0xab},    {QStringLiteral("raquo"), 0xbb},   {QStringLiteral("euro"), 0x20ac},
        {QStringLiteral("pound"), 0xa3},    {QStringLiteral("deg"), 0xb0},     {QStringLiteral("times"), 0xd7},
        {QStringLiteral("shy"), 0xad},      {QStringLiteral("eacute"), 0xe9},  {QStringLiteral("uuml"), 0xfc},
        {QStringLiteral("ouml"), 0xf6},     {QStringLiteral("auml"), 0xe4},    {QStringLiteral("szlig"), 0xdf},
    };
    return names;
}

// The character reference at the start of text ("&...;"), appended to out;
// how many characters it took, 0 when it is none this reader knows.
qsizetype appendReference(QStringView text, QString &out)
{
    constexpr qsizetype Longest = 12; // "&#x10ffff;" and the longest name
    const qsizetype end = text.first(std::min(text.size(), Longest)).indexOf(QLatin1Char(';'));
    if (end < 2)
        return 0;
    const QStringView body = text.sliced(1, end - 1);
    if (body.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        const bool hex = body.size() > 1 && (body.at(1) == QLatin1Char('x') || body.at(1) == QLatin1Char('X'));
        const uint code = body.sliced(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
        if (!ok)
            return 0;
        const bool valid = code > 0 && code <= 0x10ffff && !QChar::isSurrogate(code);
        const char32_t character = valid ? char32_t(code) : char32_t(QChar::ReplacementCharacter);
        const auto units = QChar::fromUcs4(character);
        for (const QChar c : QStringView(units))
            out += plain(c);
        return end + 1;
    }
    const auto named = namedReferences().constFind(body.toString());
    if (named == namedReferences().cend())
        return 0;
    out += QChar(*named);
    return end + 1;
}

// The text with the character references it holds replaced by what they
// stand for (those unknown here stay as written), and structure characters
// as spaces.
QString decoded(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype at = 0; at < text.size();) {
        if (text.at(at) == QLatin1Char('&')) {
            if (const qsizetype taken = appendReference(text.sliced(at), out)) {
                at += taken;
                continue;
            }
        }
        if (text.at(at) != QLatin1Char('\r'))
            out += plain(text.at(at));
        else if (at + 1 == text.size() || text.at(at + 1) != QLatin1Char('\n'))
            out += QLatin1Char('\n');
        ++at;
    }
    return out;
}

bool isHtmlSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n');
}

// Runs of white space as one space.
QString collapsed(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (!isHtmlSpace(c))
            out += c;
        else if (!out.endsWith(QLatin1Char(' ')))
            out += QLatin1Char(' ');
    }
    return out;
}

// Where text may be cut to give at most room characters: before its last
// space within them, else (when the block holds text already) before it
// all, else at room but never inside a surrogate pair nor (within a short
// distance) before a combining mark.
qsizetype cutAt(QStringView text, qsizetype room, bool blockHoldsText)
{
    if (const qsizetype space = text.first(room + 1).lastIndexOf(QLatin1Char(' ')); space > 0)
        return space;
    if (blockHoldsText)
        return 0;
    constexpr qsizetype LongestCluster = 32;
    qsizetype cut = room;
    while (cut > 1 && cut > room - LongestCluster &&
           (text.at(cut).isLowSurrogate() || text.at(cut).category() == QChar::Mark_NonSpacing ||
            text.at(cut).category() == QChar::Mark_SpacingCombining ||
            text.at(cut).category() == QChar::Mark_Enclosing))
        --cut;
    if (text.at(cut).isLowSurrogate())
        --cut;
    return cut;
}

// Writes the page anew from the tokens of the outside HTML, keeping the
// stack of the elements it has open.
class Writer
{
public:
    QString write(const QString &html);

private:
    enum class Kind { Table, Row, Cell, List, Item, Quote, Block, Pre, Inline };
    struct Open
    {
        Kind kind;
        QString name;
        QString tag; // the start tag as written
    };
    enum class Gap { None, Space, Line };

    void startTag(const Token &token);
    void startBlock(const QString &name);
    void startContainer(Kind kind, const QString &name, int limit);
    void startItem(const QString &name);
    void startTable();
    void startRow();
    void startCell(const QString &name);
    void leaveTables();
    void startRule();
    void startInline(const QString &name, const QString &tag);
    void startLink(const Token &token);
    void endTag(const QString &name);
    void endDegraded(const QString &name);
    void text(const QString &raw);
    void preText(const QString &text);
    void writeCut(QStringView text);

    qsizetype find(Kind kind, std::initializer_list<Kind> stops, const QString &name = QString()) const;
    qsizetype holderAt() const;
    int count(std::initializer_list<Kind> kinds) const;
    void push(Kind kind, const QString &name, const QString &tag);
    void popTo(qsizetype index);
    void closeLeaf();
    void ensureContainer();
    void ensureHolder();
    void breakLine();
    void gap(Gap gap) { m_gap = std::max(m_gap, gap); }
    void flushGap();
    void append(QStringView text);
    void splitBlock();

    std::vector<Open> m_open;
    QString m_page;
    qsizetype m_length = 0; // characters in the block being written
    Gap m_gap = Gap::None;  // the separation the next text starts with
    int m_blocks = 0;
    int m_cells = 0;
    int m_items = 0;
    int m_inlines = 0;
    QHash<QString, int> m_degraded; // elements kept as text whose end tags are still to come
    QString m_hiddenUntil;          // the end tag that ends a script, style, title or head
    bool m_preStarts = false;       // a newline right after "<pre>" is not part of it
};

QString Writer::write(const QString &html)
{
    HTMLTokenizer tokenizer(html);
    Token token;
    while (tokenizer.next(token)) {
        if (!m_hiddenUntil.isEmpty()) {
            const bool ends = (token.kind == Token::EndTag && token.name == m_hiddenUntil) ||
                              (m_hiddenUntil == QLatin1String("head") && token.kind == Token::StartTag &&
                               token.name == QLatin1String("body"));
            if (ends)
                m_hiddenUntil.clear();
            continue;
        }
        if (token.kind == Token::Text)
            text(token.name);
        else if (token.kind == Token::StartTag)
            startTag(token);
        else if (token.kind == Token::EndTag)
            endTag(token.name);
    }
    popTo(0);
    return m_page;
}

void Writer::startTag(const Token &token)
{
    const QString &name = token.name;
    if (hidesText(name)) {
        if (!token.closed)
            m_hiddenUntil = name;
    } else if (name == QLatin1String("p") || name == QLatin1String("div") || isHeading(name) ||
               name == QLatin1String("pre")) {
        startBlock(name == QLatin1String("div") ? QStringLiteral("p") : name);
    } else if (name == QLatin1String("blockquote")) {
        startContainer(Kind::Quote, name, OutsideHTML::MaximumListDepth);
    } else if (isList(name)) {
        startContainer(Kind::List, name, OutsideHTML::MaximumListDepth);
    } else if (isItem(name)) {
        startItem(name);
    } else if (name == QLatin1String("table")) {
        startTable();
    } else if (name == QLatin1String("tr")) {
        startRow();
    } else if (name == QLatin1String("td") || name == QLatin1String("th")) {
        startCell(name);
    } else if (name == QLatin1String("hr")) {
        startRule();
    } else if (name == QLatin1String("br")) {
        gap(Gap::Line);
    } else if (isCharacterFormat(name)) {
        startInline(name, QLatin1Char('<') + name + QLatin1Char('>'));
    } else if (name == QLatin1String("a")) {
        startLink(token);
    } else if (name == QLatin1String("img")) {
        text(token.attribute(QLatin1String("alt")));
    } else if (startsLine(name)) {
        breakLine();
    }
}

void Writer::startBlock(const QString &name)
{
    if (m_blocks >= OutsideHTML::MaximumBlocks) {
        gap(Gap::Line);
        return;
    }
    ensureContainer();
    ++m_blocks;
    push(name == QLatin1String("pre") ? Kind::Pre : Kind::Block, name, QLatin1Char('<') + name + QLatin1Char('>'));
    m_preStarts = name == QLatin1String("pre");
}

// A list or quote; one nested deeper than the limit is kept as its text.
void Writer::startContainer(Kind kind, const QString &name, int limit)
{
    if (count({Kind::List, Kind::Quote}) >= limit) {
        ++m_degraded[name];
        breakLine();
        return;
    }
    ensureContainer();
    push(kind, name, QLatin1Char('<') + name + QLatin1Char('>'));
}

void Writer::startItem(const QString &name)
{
    const qsizetype list = find(Kind::List, {Kind::Table, Kind::Cell});
    if (list < 0 || m_items >= OutsideHTML::MaximumListItems) {
        startBlock(QStringLiteral("p"));
        return;
    }
    popTo(list + 1);
    const bool definitions = m_open.at(list).name == QLatin1String("dl");
    const QString item = !definitions                  ? QStringLiteral("li")
                         : name == QLatin1String("li") ? QStringLiteral("dd")
                                                       : name;
    ++m_items;
    push(Kind::Item, item, QLatin1Char('<') + item + QLatin1Char('>'));
}

void Writer::startTable()
{
    if (count({Kind::Table}) >= OutsideHTML::MaximumTableDepth || m_cells >= OutsideHTML::MaximumCells) {
        ++m_degraded[QStringLiteral("table")];
        breakLine();
        return;
    }
    ensureContainer();
    push(Kind::Table, QStringLiteral("table"), QStringLiteral("<table>"));
}

void Writer::startRow()
{
    const qsizetype table = find(Kind::Table, {});
    if (table < 0 || m_cells >= OutsideHTML::MaximumCells) {
        leaveTables();
        return;
    }
    popTo(table + 1);
    push(Kind::Row, QStringLiteral("tr"), QStringLiteral("<tr>"));
}

void Writer::startCell(const QString &name)
{
    const qsizetype table = find(Kind::Table, {});
    if (table < 0 || m_cells >= OutsideHTML::MaximumCells) {
        leaveTables();
        return;
    }
    if (const qsizetype row = find(Kind::Row, {Kind::Table}); row >= 0) {
        popTo(row + 1);
    } else {
        popTo(table + 1);
        push(Kind::Row, QStringLiteral("tr"), QStringLiteral("<tr>"));
    }
    ++m_cells;
    push(Kind::Cell, name, QLatin1Char('<') + name + QLatin1Char('>'));
}

// Past the limit of cells the text goes on after the tables, in lines: a
// cell is laid out whole, so it must not gather the rest of the page.
void Writer::leaveTables()
{
    const auto first =
        std::find_if(m_open.cbegin(), m_open.cend(), [](const Open &open) { return open.kind == Kind::Table; });
    if (first != m_open.cend()) {
        m_degraded[QStringLiteral("table")] += count({Kind::Table});
        popTo(first - m_open.cbegin());
    }
    breakLine();
}

void Writer::startRule()
{
    if (m_blocks >= OutsideHTML::MaximumBlocks) {
        gap(Gap::Line);
        return;
    }
    ensureContainer();
    ++m_blocks;
    m_page += QLatin1String("<hr>");
    m_length = 0;
    m_gap = Gap::None;
}

void Writer::startInline(const QString &name, const QString &tag)
{
    if (m_inlines >= OutsideHTML::MaximumInlines || count({Kind::Inline}) >= OutsideHTML::MaximumInlineDepth)
        return;
    ensureHolder();
    flushGap();
    ++m_inlines;
    push(Kind::Inline, name, tag);
}

// A link only to a web or mail address; a link inside a link ends the first.
void Writer::startLink(const Token &token)
{
    if (const qsizetype open =
            find(Kind::Inline,
                 {Kind::Table, Kind::Row, Kind::Cell, Kind::List, Kind::Item, Kind::Quote, Kind::Block, Kind::Pre},
                 QStringLiteral("a"));
        open >= 0)
        popTo(open);
    const QString href = decoded(token.attribute(QLatin1String("href"))).trimmed();
    const QString scheme = QUrl(href).scheme().toLower();
    if (isOneOf(scheme, {"http", "https", "mailto"}))
        startInline(QStringLiteral("a"), QStringLiteral("<a href=\"") + href.toHtmlEscaped() + QStringLiteral("\">"));
}

void Writer::endTag(const QString &name)
{
    const std::initializer_list<Kind> blocks = {Kind::Table, Kind::Row,   Kind::Cell, Kind::List,
                                                Kind::Item,  Kind::Quote, Kind::Pre};
    qsizetype open = -1;
    if (m_degraded.value(name) > 0) {
        endDegraded(name);
        return;
    }
    if (name == QLatin1String("p") || name == QLatin1String("div") || isHeading(name))
        open = m_blocks < OutsideHTML::MaximumBlocks
                   ? find(Kind::Block, blocks, name == QLatin1String("div") ? QStringLiteral("p") : name)
                   : -1;
    else if (name == QLatin1String("pre"))
        open = find(Kind::Pre, blocks);
    else if (name == QLatin1String("blockquote"))
        open = find(Kind::Quote, {Kind::Table});
    else if (isList(name))
        open = find(Kind::List, {Kind::Table});
    else if (isItem(name))
        open = find(Kind::Item, {Kind::List, Kind::Table});
    else if (name == QLatin1String("table"))
        open = find(Kind::Table, {});
    else if (name == QLatin1String("tr"))
        open = find(Kind::Row, {Kind::Table});
    else if (name == QLatin1String("td") || name == QLatin1String("th"))
        open = find(Kind::Cell, {Kind::Table});
    else if (isCharacterFormat(name) || name == QLatin1String("a"))
        open = find(Kind::Inline, blocks, name);
    if (open >= 0)
        popTo(open);
    else if (startsLine(name) || isOneOf(name, {"p", "div", "pre", "blockquote", "table", "tr", "td", "th"}) ||
             isHeading(name) || isList(name) || isItem(name))
        breakLine();
}

void Writer::endDegraded(const QString &name)
{
    if (--m_degraded[name] == 0)
        m_degraded.remove(name);
    breakLine();
}

void Writer::text(const QString &raw)
{
    const QString text = decoded(raw);
    if (const qsizetype holder = holderAt(); holder >= 0 && m_open.at(holder).kind == Kind::Pre) {
        preText(text);
        return;
    }
    const QString words = collapsed(text);
    if (words.startsWith(QLatin1Char(' ')))
        gap(Gap::Space);
    const QStringView core = QStringView(words).trimmed();
    if (!core.isEmpty()) {
        ensureHolder();
        flushGap();
        writeCut(core);
    }
    if (words.endsWith(QLatin1Char(' ')))
        gap(Gap::Space);
}

// Text in pre keeps its spaces and lines; a tab is spaces to the next
// multiple of eight columns in a line's first eighty, else one space.
void Writer::preText(const QString &text)
{
    constexpr qsizetype TabStop = 8;
    constexpr qsizetype TabbedColumns = 80;
    QString line;
    const auto writeLine = [this, &line] {
        flushGap();
        writeCut(line);
        line.clear();
    };
    for (const QChar c : text) {
        if (c == QLatin1Char('\n')) {
            if (m_preStarts && line.isEmpty() && m_length == 0) {
                m_preStarts = false;
                continue;
            }
            writeLine();
            if (m_blocks < OutsideHTML::MaximumBlocks) {
                ++m_blocks;
                m_page += QLatin1Char('\n');
                m_length = 0;
            } else {
                line += QLatin1Char(' ');
            }
        } else if (c == QLatin1Char('\t')) {
            const qsizetype column = m_length + line.size();
            line += QString(column < TabbedColumns ? TabStop - column % TabStop : 1, QLatin1Char(' '));
        } else {
            line += c;
        }
        m_preStarts = false;
    }
    writeLine();
}

// Writes text, cutting the block where it would grow too long.
void Writer::writeCut(QStringView text)
{
    while (!text.isEmpty()) {
        const qsizetype room = OutsideHTML::MaximumBlockLength - m_length;
        if (text.size() <= room) {
            append(text);
            return;
        }
        const qsizetype cut = room > 0 ? cutAt(text, room, m_length > 0) : 0;
        append(text.first(cut));
        text = text.sliced(cut);
        while (!text.isEmpty() && text.front() == QLatin1Char(' '))
            text = text.sliced(1);
        splitBlock();
    }
}

// The block continues in a new one, with its character formats.
void Writer::splitBlock()
{
    const qsizetype holder = holderAt();
    const std::vector<Open> formats(m_open.begin() + holder + 1, m_open.end());
    popTo(holder + 1);
    const Open &open = m_open.at(holder);
    if (open.kind == Kind::Pre) {
        m_page += QLatin1Char('\n');
    } else if (open.kind == Kind::Block) {
        const Open block = open;
        popTo(holder);
        push(block.kind, block.name, block.tag);
    } else {
        push(Kind::Block, QStringLiteral("p"), QStringLiteral("<p>"));
    }
    m_length = 0;
    for (const Open &format : formats)
        push(format.kind, format.name, format.tag);
}

// The index of the innermost open element of that kind (and name, when
// one is given) inside the innermost of the kinds stops, or -1.
qsizetype Writer::find(Kind kind, std::initializer_list<Kind> stops, const QString &name) const
{
    for (qsizetype index = qsizetype(m_open.size()) - 1; index >= 0; --index) {
        const Open &open = m_open.at(index);
        if (open.kind == kind && (name.isNull() || open.name == name))
            return index;
        if (std::find(stops.begin(), stops.end(), open.kind) != stops.end())
            return -1;
    }
    return -1;
}

// The index of the element that text goes into (a paragraph, heading, pre,
// cell or item), or -1 when text would need one opened.
qsizetype Writer::holderAt() const
{
    qsizetype index = qsizetype(m_open.size()) - 1;
    while (index >= 0 && m_open.at(index).kind == Kind::Inline)
        --index;
    if (index < 0)
        return -1;
    const Kind kind = m_open.at(index).kind;
    return kind == Kind::Block || kind == Kind::Pre || kind == Kind::Cell || kind == Kind::Item ? index : -1;
}

int Writer::count(std::initializer_list<Kind> kinds) const
{
    return int(std::count_if(m_open.cbegin(), m_open.cend(), [kinds](const Open &open) {
        return std::find(kinds.begin(), kinds.end(), open.kind) != kinds.end();
    }));
}

void Writer::push(Kind kind, const QString &name, const QString &tag)
{
    m_page += tag;
    m_open.push_back({kind, name, tag});
    if (kind != Kind::Inline) {
        m_length = 0;
        m_gap = Gap::None;
    }
}

void Writer::popTo(qsizetype index)
{
    while (qsizetype(m_open.size()) > index) {
        const Open &open = m_open.back();
        m_page += QLatin1String("</") + open.name + QLatin1Char('>');
        if (open.kind != Kind::Inline) {
            m_length = 0;
            m_gap = Gap::None;
        }
        m_open.pop_back();
    }
}

// Ends the paragraph, heading or pre being written, with its formats.
void Writer::closeLeaf()
{
    qsizetype top = qsizetype(m_open.size()) - 1;
    while (top >= 0 && m_open.at(top).kind == Kind::Inline)
        --top;
    if (top >= 0 && (m_open.at(top).kind == Kind::Block || m_open.at(top).kind == Kind::Pre))
        popTo(top);
    else
        popTo(top + 1);
}

// Makes the innermost open element one that a block may go into: a table
// or row gets a cell, a list an item; a table or list past the limits of
// cells or items is closed, and the text that follows goes after it.
void Writer::ensureContainer()
{
    closeLeaf();
    while (!m_open.empty()) {
        const Open &top = m_open.back();
        if (top.kind == Kind::Table || top.kind == Kind::Row) {
            if (m_cells < OutsideHTML::MaximumCells) {
                startCell(QStringLiteral("td"));
                return;
            }
            const qsizetype table = find(Kind::Table, {});
            popTo(table);
            ++m_degraded[QStringLiteral("table")];
        } else if (top.kind == Kind::List) {
            if (m_items < OutsideHTML::MaximumListItems) {
                startItem(QStringLiteral("li"));
                return;
            }
            ++m_degraded[top.name];
            popTo(m_open.size() - 1);
        } else {
            return;
        }
    }
}

void Writer::ensureHolder()
{
    if (holderAt() >= 0)
        return;
    ensureContainer();
    if (holderAt() < 0) {
        ++m_blocks;
        push(Kind::Block, QStringLiteral("p"), QStringLiteral("<p>"));
    }
}

// What follows starts on a new line: a new paragraph while there may be
// more, else a line break in the block being written.
void Writer::breakLine()
{
    const qsizetype holder = holderAt();
    if (holder >= 0 && m_open.at(holder).kind == Kind::Block && m_blocks < OutsideHTML::MaximumBlocks)
        popTo(holder);
    else
        gap(Gap::Line);
}

void Writer::flushGap()
{
    if (m_length >= OutsideHTML::MaximumBlockLength && m_gap != Gap::None) {
        splitBlock();
    } else if (m_length > 0 && m_gap == Gap::Line && m_blocks < OutsideHTML::MaximumBlocks) {
        ++m_blocks;
        m_page += QLatin1String("<br>");
        ++m_length;
    } else if (m_length > 0 && m_gap != Gap::None) {
        append(QStringView(u" "));
    }
    m_gap = Gap::None;
}

void Writer::append(QStringView text)
{
    for (const QChar c : text) {
        if (c == QLatin1Char('&'))
            m_page += QLatin1String("&amp;");
        else if (c == QLatin1Char('<'))
            m_page += QLatin1String("&lt;");
        else if (c == QLatin1Char('>'))
            m_page += QLatin1String("&gt;");
        else
            m_page += c;
    }
    m_length += text.size();
}

} // namespace

namespace OutsideHTML {

QString Rewritten(const QString &html)
{
    return Writer().write(html);
}

} // namespace OutsideHTML
