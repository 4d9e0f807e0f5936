#include "kit/text/OutsideHTML.h"

#include "kit/MailAddress.h"
#include "kit/text/HTMLCharacterReferences.h"
#include "kit/text/HTMLTokenizer.h"

#include <QHash>
#include <QTextBoundaryFinder>
#include <QUrl>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <limits>
#include <optional>
#include <vector>

namespace {

using Token = HTMLTokenizer::Token;

bool isOneOf(const QString &name, std::initializer_list<const char *> names)
{
    return std::any_of(names.begin(), names.end(), [&name](const char *one) { return name == QLatin1String(one); });
}

// What an element's name means to the writer.
enum class Role {
    Other,
    Hidden,
    Paragraph,
    Heading,
    Pre,
    Quote,
    List,
    Item,
    Table,
    Row,
    Cell,
    Rule,
    Break,
    Format,
    Link,
    Image,
    Line
};

Role roleOf(const QString &name)
{
    static const QHash<QString, Role> roles = [] {
        QHash<QString, Role> table;
        const auto add = [&table](Role role, std::initializer_list<const char *> names) {
            for (const char *one : names)
                table.insert(QLatin1String(one), role);
        };
        add(Role::Hidden, {"script", "style", "title", "iframe", "noembed", "noframes"});
        add(Role::Paragraph, {"p", "div"});
        add(Role::Heading, {"h1", "h2", "h3", "h4", "h5", "h6"});
        add(Role::Pre, {"pre"});
        add(Role::Quote, {"blockquote"});
        add(Role::List, {"ul", "ol", "dl"});
        add(Role::Item, {"li", "dt", "dd"});
        add(Role::Table, {"table"});
        add(Role::Row, {"tr"});
        add(Role::Cell, {"td", "th"});
        add(Role::Rule, {"hr"});
        add(Role::Break, {"br"});
        add(Role::Format, {"b", "strong", "i", "em", "u", "code", "tt", "sub", "sup"});
        add(Role::Link, {"a"});
        add(Role::Image, {"img"});
        // Elements whose text only is kept, on a line of its own, as a browser shows it.
        add(Role::Line,
            {"address",  "article",    "aside",  "body",   "caption", "center",  "details",  "dialog", "dir",
             "fieldset", "figcaption", "figure", "footer", "form",    "header",  "hgroup",   "html",   "legend",
             "main",     "menu",       "nav",    "option", "section", "summary", "tbody",    "tfoot",  "thead",
             "textarea", "select",     "object", "video",  "audio",   "canvas",  "noscript", "xmp",    "plaintext"});
        return table;
    }();
    return roles.value(name, Role::Other);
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

using Context = HTMLCharacterReferences::Context;

// Where the text from at stops being plain: at its next character
// reference or CR.
qsizetype plainEnd(QStringView text, qsizetype at)
{
    while (at < text.size() && text.at(at) != QLatin1Char('&') && text.at(at) != QLatin1Char('\r'))
        ++at;
    return at;
}

// The characters of text from from on, as plain() gives them.
void makePlain(QString &text, qsizetype from)
{
    const auto start = text.begin() + from;
    std::transform(start, text.end(), start, plain);
}

// How a text holds character references: as text or an attribute's value
// does; none (raw text, all characters as written) when not given.
using References = std::optional<Context>;

// The text with the character references it holds replaced by what they
// stand for (those unknown stay as written), and structure characters as
// spaces.
QString decoded(QStringView text, References references = Context::Text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype from = out.size();
        if (const qsizetype end = plainEnd(text, at); end > at) {
            out.append(text.sliced(at, end - at));
            makePlain(out, from);
            at = end;
            continue;
        }
        if (text.at(at) == QLatin1Char('&') && references) {
            if (const qsizetype taken = HTMLCharacterReferences::Read(text.sliced(at), *references, out)) {
                makePlain(out, from);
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

// Where text as written may be cut into pieces of about size characters
// that read as the whole does: after its last white space, else not inside
// a character reference (before it, or after a piece that is all one
// reference, which a number's leading zeros may make longer than size), a
// CR LF or a surrogate pair.
qsizetype pieceEnd(QStringView text, qsizetype size)
{
    if (text.size() <= size)
        return text.size();
    for (qsizetype at = size; at > 0; --at) {
        if (isHtmlSpace(text.at(at - 1)))
            return at;
    }
    qsizetype cut = size;
    if (const qsizetype reference = text.first(cut).lastIndexOf(QLatin1Char('&')); reference >= 0) {
        QString read;
        const qsizetype end = reference + HTMLCharacterReferences::Read(text.sliced(reference), Context::Text, read);
        if (end > cut)
            cut = reference > 0 ? reference : end;
    }
    if (text.at(cut - 1) == QLatin1Char('\r') || text.at(cut - 1).isHighSurrogate())
        --cut;
    return cut > 0 ? cut : size;
}

// Runs of white space as one space.
QString collapsed(const QString &text)
{
    QString out(text.size(), Qt::Uninitialized);
    QChar *to = out.data();
    for (const QChar c : text) {
        if (!isHtmlSpace(c))
            *to++ = c;
        else if (to == out.constData() || to[-1] != QLatin1Char(' '))
            *to++ = QLatin1Char(' ');
    }
    out.truncate(to - out.constData());
    return out;
}

// The last boundary between grapheme clusters at or before at, past the
// start of text; else at, but not inside a surrogate pair. The clusters are
// found from the start of text: at is within a block's length, but where
// the page's weight ends, once.
qsizetype clusterEnd(QStringView text, qsizetype at)
{
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text.constData(), std::min(text.size(), at + 2));
    clusters.setPosition(at);
    if (clusters.isAtBoundary() || clusters.toPreviousBoundary() > 0)
        return clusters.position();
    return text.at(at).isLowSurrogate() && at > 1 ? at - 1 : at;
}

// Where text may be cut to give at most room characters: before its last
// space within them, else (when the block holds a word the text goes on)
// before it all, else between grapheme clusters.
qsizetype cutAt(QStringView text, qsizetype room, bool blockHoldsText)
{
    if (const qsizetype space = text.first(room + 1).lastIndexOf(QLatin1Char(' ')); space > 0)
        return space;
    if (blockHoldsText)
        return 0;
    return clusterEnd(text, room);
}

// The run of text a character goes into: the document's layout shapes each
// run apart, at a cost many times a character's. Neutral for characters that
// go on with the run they are in; digits after right-to-left letters are
// one apart.
constexpr int Neutral = -1;
constexpr int Digits = -2;
constexpr int Format = -3;
constexpr int UnicodeBlocks = 0x1000; // and on, by the block of 128 characters

int runOf(char32_t c, bool afterRightToLeft)
{
    // ASCII, most of most pages, without looking it up: its letters are
    // Latin, the rest common.
    if (c < 0x80) {
        if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z')
            return QChar::Script_Latin;
        return c >= '0' && c <= '9' && afterRightToLeft ? Digits : Neutral;
    }
    const QChar::Script script = QChar::script(c);
    if (script > QChar::Script_Common)
        return script;
    const QChar::Category category = QChar::category(c);
    if (category == QChar::Number_DecimalDigit)
        return afterRightToLeft ? Digits : Neutral;
    if (category == QChar::Other_Format)
        return Format;
    if (script == QChar::Script_Inherited || c < 0x250 || (c >= 0x2000 && c < 0x2070))
        return Neutral;
    return UnicodeBlocks + int(c >> 7);
}

bool isMark(char32_t c)
{
    constexpr char32_t FirstMark = 0x300;
    if (c < FirstMark)
        return false;
    const QChar::Category category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
           category == QChar::Mark_Enclosing;
}

bool isRightToLeft(char32_t c)
{
    constexpr char32_t FirstRightToLeft = 0x590;
    if (c < FirstRightToLeft)
        return false;
    const QChar::Direction direction = QChar::direction(c);
    return direction == QChar::DirR || direction == QChar::DirAL;
}

// Calls take with each character of text, a surrogate pair as one, until it
// returns false; where it stopped (the size of text when it did not).
template <typename Take> qsizetype eachCharacter(QStringView text, Take &&take)
{
    for (qsizetype at = 0; at < text.size();) {
        const bool pair = text.at(at).isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate();
        if (!take(pair ? QChar::surrogateToUcs4(text.at(at), text.at(at + 1)) : char32_t(text.at(at).unicode())))
            return at;
        at += pair ? 2 : 1;
    }
    return text.size();
}

// The weight of text as the document lays it out (see MaximumTextWeight),
// and how much more fits within a limit of weight and one of changes of run.
class TextWeight
{
public:
    static constexpr qsizetype RunWeight = 20;

    TextWeight(qsizetype limit, qsizetype runWeight, qsizetype runLimit)
        : m_limit(limit), m_runWeight(runWeight), m_runLimit(runLimit)
    {
    }

    // What is added from now on weighs times as much.
    void setTimes(int times) { m_times = times; }
    void add(QStringView text)
    {
        eachCharacter(text, [this](char32_t c) {
            add(c);
            return true;
        });
    }
    qsizetype weighed() const { return m_weight; }
    // How much of text (in whole characters) fits within the limits.
    qsizetype fitting(QStringView text) const
    {
        if (m_weight + text.size() * (MarkWeight + m_runWeight) * m_times <= m_limit &&
            m_runs + text.size() <= m_runLimit)
            return text.size();
        TextWeight after = *this;
        return eachCharacter(text, [&after](char32_t c) {
            after.add(c);
            return after.m_weight <= after.m_limit && after.m_runs <= after.m_runLimit;
        });
    }

private:
    static constexpr qsizetype MarkWeight = 3;

    void add(char32_t c)
    {
        const int run = runOf(c, m_rightToLeft);
        qsizetype weight = isMark(c) ? MarkWeight : QChar::requiresSurrogates(c) ? 2 : 1;
        if (run == Format || (run != Neutral && m_run != Neutral && run != m_run)) {
            weight += m_runWeight;
            ++m_runs;
        }
        m_weight += weight * m_times;
        if (run != Neutral)
            m_run = run;
        if (run >= 0)
            m_rightToLeft = isRightToLeft(c);
    }

    qsizetype m_limit;
    qsizetype m_runWeight;
    qsizetype m_runLimit;
    qsizetype m_weight = 0;
    qsizetype m_runs = 0;
    int m_times = 1;
    int m_run = Neutral;
    bool m_rightToLeft = false;
};

// What a block holds: characters and changes of run, each to a limit.
TextWeight blockWeight()
{
    return TextWeight(OutsideHTML::MaximumBlockLength, 0, OutsideHTML::MaximumBlockRuns);
}

// The paragraph that ends a page whose rest was left out.
QString restLine()
{
    return QLatin1String("<p><i>") + OutsideHTML::RestLeftOut().toHtmlEscaped() + QLatin1String("</i></p>");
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
        // A table's grid as the document builds it: its rows, its widest
        // row and the cells of its last row.
        int rows = 0;
        int widest = 0;
        int rowCells = 0;
    };
    enum class Gap { None, Space, Line };
    // The last space written in the block being written.
    struct SpaceAt
    {
        qsizetype page = -1;       // where in the page, after it; -1 when there is none near
        std::vector<Open> formats; // the character formats open there
        QString tail;              // the text written after it
    };
    // The length of the end tag of an element so named ("</name>").
    static qsizetype closingLength(const QString &name) { return name.size() + 3; }

    bool hides(const Token &token);
    void startTag(const Token &token);
    void startBlock(const QString &name);
    void startContainer(Kind kind, const QString &name, int limit);
    void startItem(const QString &name);
    void startTable();
    void startRow();
    void addRow(qsizetype table);
    void startCell(const QString &name);
    void leaveTables();
    void startRule();
    void startInline(const QString &name, const QString &tag);
    void startLink(const Token &token);
    void endTag(const QString &name);
    void endDegraded(const QString &name);
    void text(const QString &raw, References references = Context::Text);
    void textPiece(QStringView raw, References references);
    void preText(const QString &text);
    void writeCut(QStringView text);

    qsizetype find(Kind kind, std::initializer_list<Kind> stops, const QString &name = QString()) const;
    qsizetype holderAt() const;
    int count(std::initializer_list<Kind> kinds) const;
    bool push(Kind kind, const QString &name, const QString &tag);
    bool put(QStringView markup, qsizetype closing = 0);
    bool pageHolds(qsizetype length, qsizetype closing = 0);
    bool fitsInPage(qsizetype length) const;
    void popTo(qsizetype index);
    void closeLeaf();
    void ensureContainer();
    void ensureHolder();
    void breakLine();
    void gap(Gap gap) { m_gap = std::max(m_gap, gap); }
    void flushGap();
    bool append(QStringView text);
    void splitBlock();
    void keepLastSpace(QStringView text);
    bool moveWordOn();
    void setFormats(const std::vector<Open> &formats);
    void newBlock();
    void weighAsHere();

    int weightAt(qsizetype table) const;
    int rowCost(qsizetype table) const;
    int cellCost(qsizetype table) const;
    bool gridHolds(int cells) const { return m_cells + cells <= OutsideHTML::MaximumCells; }
    bool roomForInline() const;

    const HTMLTokenizer *m_tokenizer = nullptr; // reading the page, while write() runs
    std::vector<Open> m_open;
    QString m_page;
    qsizetype m_length = 0; // characters in the block being written
    TextWeight m_blockWeight = blockWeight();
    Gap m_gap = Gap::None; // the separation the next text starts with
    int m_blocks = 0;
    int m_cells = 0;         // of the tables' grids, each weighing as MaximumCells says
    qsizetype m_closing = 0; // the length of the end tags of the open elements
    TextWeight m_weight{OutsideHTML::MaximumTextWeight, TextWeight::RunWeight, std::numeric_limits<qsizetype>::max()};
    bool m_full = false; // the text weighs, or the page holds, all it may: the rest is left out
    int m_items = 0;
    int m_inlines = 0;
    QHash<QString, int> m_degraded; // elements kept as text whose end tags are still to come
    QString m_hiddenUntil;          // the end tag that ends a script, style or title
    qsizetype m_hiddenOpen = 0;     // the elements of svg and math open while one of them is hidden
    bool m_preStarts = false;       // a newline right after "<pre>" is not part of it
    SpaceAt m_space;
    bool m_inWord = false; // the block ends in a word that the text after may go on
};

QString Writer::write(const QString &html)
{
    HTMLTokenizer tokenizer(html);
    m_tokenizer = &tokenizer;
    Token token;
    while (!m_full && tokenizer.next(token)) {
        if (hides(token))
            continue;
        if (token.kind == Token::Text)
            text(token.name);
        else if (token.kind == Token::RawText)
            text(token.name, std::nullopt);
        else if (token.kind == Token::StartTag)
            startTag(token);
        else if (token.kind == Token::EndTag)
            endTag(token.name);
    }
    popTo(0);
    if (m_full)
        m_page += restLine();
    return m_page;
}

void Writer::startTag(const Token &token)
{
    const QString &name = token.name;
    switch (roleOf(name)) {
    case Role::Hidden:
        if (!token.foreign)
            m_hiddenUntil = name;
        else if (m_tokenizer->foreignOpen() > m_tokenizer->leastForeignOpen()) // it opened one
            m_hiddenOpen = m_tokenizer->foreignOpen();
        break;
    case Role::Paragraph:
        startBlock(QStringLiteral("p"));
        break;
    case Role::Heading:
    case Role::Pre:
        startBlock(name);
        break;
    case Role::Quote:
        startContainer(Kind::Quote, name, OutsideHTML::MaximumListDepth);
        break;
    case Role::List:
        startContainer(Kind::List, name, OutsideHTML::MaximumListDepth);
        break;
    case Role::Item:
        startItem(name);
        break;
    case Role::Table:
        startTable();
        break;
    case Role::Row:
        startRow();
        break;
    case Role::Cell:
        startCell(name);
        break;
    case Role::Rule:
        startRule();
        break;
    case Role::Break:
        gap(Gap::Line);
        break;
    case Role::Format:
        startInline(name, QLatin1Char('<') + name + QLatin1Char('>'));
        break;
    case Role::Link:
        startLink(token);
        break;
    case Role::Image:
        text(token.attribute(QLatin1String("alt")));
        break;
    case Role::Line:
        breakLine();
        break;
    case Role::Other:
        break;
    }
}

// Whether the token is inside a script, style, title, iframe, noembed or
// noframes: one of HTML up to its end tag, one of svg or math while it is
// open.
bool Writer::hides(const Token &token)
{
    if (m_hiddenOpen > 0) {
        if (m_tokenizer->leastForeignOpen() >= m_hiddenOpen)
            return true;
        m_hiddenOpen = 0;
        return false;
    }
    if (m_hiddenUntil.isEmpty())
        return false;
    if (token.kind == Token::EndTag && token.name == m_hiddenUntil)
        m_hiddenUntil.clear();
    return true;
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

// A list or quote; one nested deeper than the limit, or past the limit of
// blocks, is kept as its text.
void Writer::startContainer(Kind kind, const QString &name, int limit)
{
    if (count({Kind::List, Kind::Quote}) >= limit || m_blocks >= OutsideHTML::MaximumBlocks) {
        ++m_degraded[name];
        breakLine();
        return;
    }
    ensureContainer();
    ++m_blocks;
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
    ++m_blocks;
    push(Kind::Item, item, QLatin1Char('<') + item + QLatin1Char('>'));
}

void Writer::startTable()
{
    const int depth = count({Kind::Table}) + 1;
    if (depth > OutsideHTML::MaximumTableDepth || !gridHolds(1 << (depth - 1)) ||
        m_blocks >= OutsideHTML::MaximumBlocks) {
        ++m_degraded[QStringLiteral("table")];
        breakLine();
        return;
    }
    ensureContainer();
    ++m_blocks;
    push(Kind::Table, QStringLiteral("table"), QStringLiteral("<table>"));
}

void Writer::startRow()
{
    const qsizetype table = find(Kind::Table, {});
    if (table < 0 || !gridHolds(rowCost(table))) {
        leaveTables();
        return;
    }
    popTo(table + 1);
    addRow(table);
}

// A row more in the table at index table, which the document makes as wide
// as the widest.
void Writer::addRow(qsizetype table)
{
    const int cost = rowCost(table);
    if (!push(Kind::Row, QStringLiteral("tr"), QStringLiteral("<tr>")))
        return;
    Open &grid = m_open[table];
    m_cells += cost;
    ++grid.rows;
    grid.rowCells = 0;
}

void Writer::startCell(const QString &name)
{
    const qsizetype table = find(Kind::Table, {});
    if (table < 0 || !gridHolds(cellCost(table))) {
        leaveTables();
        return;
    }
    if (const qsizetype row = find(Kind::Row, {Kind::Table}); row >= 0) {
        popTo(row + 1);
    } else {
        popTo(table + 1);
        addRow(table);
    }
    if (!push(Kind::Cell, name, QLatin1Char('<') + name + QLatin1Char('>')))
        return;
    Open &grid = m_open[table];
    if (++grid.rowCells > std::max(grid.widest, 1))
        m_cells += grid.rows * weightAt(table);
    grid.widest = std::max(grid.widest, grid.rowCells);
}

// What a cell of the table at index table weighs: one at the top, twice as
// much at each level deeper.
int Writer::weightAt(qsizetype table) const
{
    const auto tables = std::count_if(m_open.cbegin(), m_open.cbegin() + table + 1,
                                      [](const Open &open) { return open.kind == Kind::Table; });
    return 1 << (tables - 1);
}

// What the grid of the table at index table grows by with a row more: the
// document gives a row no narrower than the widest, and a table of empty
// rows one column.
int Writer::rowCost(qsizetype table) const
{
    return std::max(m_open.at(table).widest, 1) * weightAt(table);
}

// What its grid grows by with a cell more (in a new row when no row is
// open): a column more in every row when the cell widens it.
int Writer::cellCost(qsizetype table) const
{
    const Open &grid = m_open.at(table);
    const bool rowOpen = find(Kind::Row, {Kind::Table}) >= 0;
    const int rows = grid.rows + (rowOpen ? 0 : 1);
    const int rowCells = (rowOpen ? grid.rowCells : 0) + 1;
    return (rowOpen ? 0 : rowCost(table)) + (rowCells > std::max(grid.widest, 1) ? rows * weightAt(table) : 0);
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

bool Writer::roomForInline() const
{
    return m_inlines < OutsideHTML::MaximumInlines && count({Kind::Inline}) < OutsideHTML::MaximumInlineDepth;
}

void Writer::startRule()
{
    if (m_blocks >= OutsideHTML::MaximumBlocks) {
        gap(Gap::Line);
        return;
    }
    ensureContainer();
    ++m_blocks;
    if (!put(u"<hr>"))
        return;
    newBlock();
    m_gap = Gap::None;
}

void Writer::startInline(const QString &name, const QString &tag)
{
    if (!roomForInline())
        return;
    ensureHolder();
    flushGap();
    ++m_inlines;
    push(Kind::Inline, name, tag);
}

// A link only to a web address not too long or to one mail address alone;
// a link inside a link ends the first.
void Writer::startLink(const Token &token)
{
    if (const qsizetype open =
            find(Kind::Inline,
                 {Kind::Table, Kind::Row, Kind::Cell, Kind::List, Kind::Item, Kind::Quote, Kind::Block, Kind::Pre},
                 QStringLiteral("a"));
        open >= 0)
        popTo(open);
    if (!roomForInline())
        return;
    const QString href = decoded(token.attribute(QLatin1String("href")), Context::Attribute).trimmed();
    if (href.size() > OutsideHTML::MaximumAddressLength)
        return;
    const QString address = MailAddress::OfLink(href);
    const QString kept = isOneOf(QUrl(href).scheme().toLower(), {"http", "https"}) ? href
                         : address.isNull()                                        ? QString()
                                                                                   : MailAddress::Link(address);
    if (!kept.isNull())
        startInline(QStringLiteral("a"), QStringLiteral("<a href=\"") + kept.toHtmlEscaped() + QStringLiteral("\">"));
}

void Writer::endTag(const QString &name)
{
    const std::initializer_list<Kind> blocks = {Kind::Table, Kind::Row,   Kind::Cell, Kind::List,
                                                Kind::Item,  Kind::Quote, Kind::Pre};
    if (m_degraded.value(name) > 0) {
        endDegraded(name);
        return;
    }
    qsizetype open = -1;
    switch (roleOf(name)) {
    case Role::Paragraph:
    case Role::Heading:
        if (m_blocks < OutsideHTML::MaximumBlocks)
            open = find(Kind::Block, blocks, name == QLatin1String("div") ? QStringLiteral("p") : name);
        break;
    case Role::Pre:
        open = find(Kind::Pre, blocks);
        break;
    case Role::Quote:
        open = find(Kind::Quote, {Kind::Table});
        break;
    case Role::List:
        open = find(Kind::List, {Kind::Table});
        break;
    case Role::Item:
        open = find(Kind::Item, {Kind::List, Kind::Table});
        break;
    case Role::Table:
        open = find(Kind::Table, {});
        break;
    case Role::Row:
        open = find(Kind::Row, {Kind::Table});
        break;
    case Role::Cell:
        open = find(Kind::Cell, {Kind::Table});
        break;
    case Role::Format:
    case Role::Link:
        if (const qsizetype format = find(Kind::Inline, blocks, name); format >= 0)
            popTo(format);
        return;
    case Role::Line:
        break;
    default:
        return;
    }
    if (open >= 0)
        popTo(open);
    else
        breakLine();
}

void Writer::endDegraded(const QString &name)
{
    if (--m_degraded[name] == 0)
        m_degraded.remove(name);
    breakLine();
}

// Text is read in pieces of at most this many characters, so that the
// text past the page's weight is not read.
void Writer::text(const QString &raw, References references)
{
    constexpr qsizetype PieceSize = 65536;
    for (QStringView rest(raw); !rest.isEmpty() && !m_full;) {
        const qsizetype end = pieceEnd(rest, PieceSize);
        textPiece(rest.first(end), references);
        rest = rest.sliced(end);
    }
}

void Writer::textPiece(QStringView raw, References references)
{
    const QString text = decoded(raw, references);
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
        if (m_full)
            return;
        if (c == QLatin1Char('\n')) {
            if (m_preStarts && line.isEmpty() && m_length == 0) {
                m_preStarts = false;
                continue;
            }
            writeLine();
            if (m_blocks < OutsideHTML::MaximumBlocks) {
                ++m_blocks;
                put(u"\n");
                newBlock();
            } else {
                line += QLatin1Char(' ');
            }
        } else if (c == QLatin1Char('\t')) {
            const qsizetype column = m_length + line.size();
            line.resize(line.size() + (column < TabbedColumns ? TabStop - column % TabStop : 1), QLatin1Char(' '));
        } else {
            line += c;
        }
        m_preStarts = false;
    }
    writeLine();
}

// Writes text, cutting the block where it would grow too long; of text
// past the page's weight, the words that fit (what fits of a first word).
void Writer::writeCut(QStringView text)
{
    if (m_full)
        return;
    weighAsHere();
    if (const qsizetype fits = m_weight.fitting(text); fits < text.size()) {
        text = text.first(fits > 0 ? cutAt(text, fits, m_weight.weighed() > 0) : 0);
        m_full = true;
    }
    while (!text.isEmpty()) {
        const qsizetype fits = m_blockWeight.fitting(text);
        if (fits == text.size()) {
            append(text);
            return;
        }
        qsizetype cut = fits > 0 ? cutAt(text, fits, m_length > 0) : 0;
        if (cut == 0 && m_inWord) {
            if (moveWordOn())
                continue;
            cut = fits > 0 ? clusterEnd(text, fits) : 0;
        }
        if (!append(text.first(cut)))
            return;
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
        put(u"\n");
    } else if (open.kind == Kind::Block) {
        const Open block = open;
        popTo(holder);
        push(block.kind, block.name, block.tag);
    } else {
        push(Kind::Block, QStringLiteral("p"), QStringLiteral("<p>"));
    }
    newBlock();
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

// Opens an element, when its tags fit in the page.
bool Writer::push(Kind kind, const QString &name, const QString &tag)
{
    const qsizetype closing = closingLength(name);
    if (!put(tag, closing))
        return false;
    m_closing += closing;
    m_open.push_back({kind, name, tag});
    if (kind != Kind::Inline) {
        newBlock();
        m_gap = Gap::None;
    }
    return true;
}

// Writes markup when the page holds it and closing more characters.
bool Writer::put(QStringView markup, qsizetype closing)
{
    if (!pageHolds(markup.size(), closing))
        return false;
    m_page += markup;
    return true;
}

// Whether length more characters fit in the page with closing more, the
// end tags of what is open and the line that ends a page cut short; when
// they do not, the rest of the page is left out.
bool Writer::pageHolds(qsizetype length, qsizetype closing)
{
    const bool holds = fitsInPage(length + closing);
    m_full = m_full || !holds;
    return holds;
}

// Whether length more characters fit in the page with the end tags of what
// is open and the line that ends a page cut short.
bool Writer::fitsInPage(qsizetype length) const
{
    static const qsizetype rest = restLine().size();
    return m_page.size() + length + m_closing + rest <= OutsideHTML::MaximumPageLength;
}

void Writer::popTo(qsizetype index)
{
    while (qsizetype(m_open.size()) > index) {
        const Open &open = m_open.back();
        m_page += QLatin1String("</") + open.name + QLatin1Char('>');
        m_closing -= closingLength(open.name);
        if (open.kind != Kind::Inline) {
            newBlock();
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
            if (gridHolds(cellCost(find(Kind::Table, {})))) {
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
    if (m_blockWeight.weighed() >= OutsideHTML::MaximumBlockLength && m_gap != Gap::None) {
        splitBlock();
    } else if (m_length > 0 && m_gap == Gap::Line && m_blocks < OutsideHTML::MaximumBlocks) {
        ++m_blocks;
        if (!put(u"<br>"))
            return;
        ++m_length;
        m_blockWeight.add(QStringView(u"\u2028"));
        m_space = SpaceAt();
        m_inWord = false;
    } else if (m_length > 0 && m_gap != Gap::None) {
        weighAsHere();
        if (m_weight.fitting(u" ") == 0)
            m_full = true;
        else
            append(QStringView(u" "));
    }
    m_gap = Gap::None;
}

// Writes text escaped; false when the page has no room for it.
bool Writer::append(QStringView text)
{
    const auto isEscaped = [](QChar c) {
        return c == QLatin1Char('&') || c == QLatin1Char('<') || c == QLatin1Char('>');
    };
    qsizetype length = text.size();
    for (const QChar c : text)
        length += !isEscaped(c) ? 0 : c == QLatin1Char('&') ? 4 : 3;
    if (!pageHolds(length))
        return false;
    if (length == text.size()) {
        m_page += text;
    } else {
        for (const QChar c : text) {
            if (!isEscaped(c))
                m_page += c;
            else
                m_page += c == QLatin1Char('&')   ? QLatin1String("&amp;")
                          : c == QLatin1Char('<') ? QLatin1String("&lt;")
                                                  : QLatin1String("&gt;");
        }
    }
    m_length += text.size();
    m_weight.add(text);
    m_blockWeight.add(text);
    keepLastSpace(text);
    return true;
}

// Where the block's last space was written and what follows it, while
// that is short: the block may have to be cut there.
void Writer::keepLastSpace(QStringView text)
{
    constexpr qsizetype NearSpace = 100;
    if (const qsizetype space = text.lastIndexOf(QLatin1Char(' ')); space >= 0) {
        m_space.page = m_page.lastIndexOf(QLatin1Char(' ')) + 1;
        m_space.formats.assign(m_open.begin() + holderAt() + 1, m_open.end());
        m_space.tail = text.sliced(space + 1).toString();
    } else if (m_space.page >= 0) {
        m_space.tail += text;
    }
    if (m_space.tail.size() > NearSpace)
        m_space = SpaceAt();
    m_inWord = !text.isEmpty() && text.back() != QLatin1Char(' ');
}

// Cuts the block at its last space and goes on with the word after it in
// a new block, so that a word a tag split is not cut between its parts;
// false when the block has no space near its end or the page no room.
bool Writer::moveWordOn()
{
    constexpr qsizetype BlockTags = 32;
    qsizetype formatTags = 0;
    for (const Open &format : m_space.formats)
        formatTags += format.tag.size() + closingLength(format.name);
    if (m_space.page < 0 || !fitsInPage(2 * formatTags + BlockTags))
        return false;
    const SpaceAt space = std::move(m_space);
    const std::vector<Open> formats(m_open.begin() + holderAt() + 1, m_open.end());
    const QString after = m_page.sliced(space.page);
    m_page.truncate(space.page);
    setFormats(space.formats);
    splitBlock();
    m_page += after;
    setFormats(formats);
    m_length = space.tail.size();
    m_blockWeight.add(space.tail);
    m_inWord = true;
    return true;
}

// Puts formats in the place of the character formats open, writing no tag:
// the page holds theirs.
void Writer::setFormats(const std::vector<Open> &formats)
{
    while (!m_open.empty() && m_open.back().kind == Kind::Inline) {
        m_closing -= closingLength(m_open.back().name);
        m_open.pop_back();
    }
    for (const Open &format : formats) {
        m_closing += closingLength(format.name);
        m_open.push_back(format);
    }
}

void Writer::newBlock()
{
    m_length = 0;
    m_blockWeight = blockWeight();
    m_space = SpaceAt();
    m_inWord = false;
}

// Text in a table weighs more: the document lays a table out whole, each
// cell more than once, and a table inside another again at each level.
void Writer::weighAsHere()
{
    constexpr std::array<int, OutsideHTML::MaximumTableDepth + 1> TableTimes = {1, 3, 6, 12, 24};
    m_weight.setTimes(TableTimes.at(count({Kind::Table})));
}

} // namespace

namespace OutsideHTML {

QString Rewritten(const QString &html)
{
    return Writer().write(html);
}

QString RestLeftOut()
{
    return QStringLiteral("The rest of this page is too long to show here.");
}

} // namespace OutsideHTML
