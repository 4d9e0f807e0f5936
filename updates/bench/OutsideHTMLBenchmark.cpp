// Shows the worst pages the outside HTML writer can make from a body of
// 1,000,000 bytes in the web notice window and the update window, at their
// smallest size and a large one, and gives the longest turn of the event
// loop at each step: setting the page (rewriting it included), the turns
// that follow while the document lays itself out, painting it at the top,
// going to its bottom and painting there, and resizing the window (at once
// and the turns after); and once more going to the bottom in the turn right
// after the page was set, before the layout is done. Milliseconds; the largest of the runs. Run by hand, for all pages
// or those whose name holds the words given:
//   build/updates/bench/bench_outside_html [runs [words]]
#include "kit/text/HTMLViewerQVR.h"
#include "kit/text/OutsideHTML.h"
#include "updates/VorlekUpdates.h"
#include "updates/wndUpdateAvailable.h"
#include "updates/wndWebNotice.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <memory>

namespace {

constexpr qsizetype BodyBytes = 1000000;

// piece(n) repeated, n counting up, as long as the body stays within its
// bytes once closed by after.
QString page(const QString &before, const std::function<QString(int)> &piece, const QString &after = QString())
{
    QString html = before;
    qsizetype bytes = before.toUtf8().size() + after.toUtf8().size();
    for (int n = 0;; ++n) {
        const QString next = piece(n);
        const qsizetype size = next.toUtf8().size();
        if (bytes + size > BodyBytes)
            break;
        html += next;
        bytes += size;
    }
    return html + after;
}

QString word(int n)
{
    return QStringLiteral("word%1").arg(n % 1000);
}

// Hebrew and Latin letters alternating, every step characters.
QString mixed(int n, int step)
{
    QString text;
    for (int i = 0; i < 16; ++i)
        text += (i / step) % 2 ? QChar(0x05d0 + (n + i) % 27) : QChar('a' + (n + i) % 26);
    return text;
}

// One cell of a table nested depth deep, holding words.
QString textInCell(int depth)
{
    return page(QStringLiteral("<table><tr><td>").repeated(depth), [](int n) { return word(n) + QLatin1Char(' '); });
}

// The tags given in turn, after the element stack of foreign content is
// filled: svg, foreignObject, then spans up to the 64 elements it keeps, so
// that HTML is read there.
QString inFilledIntegrationPoint(std::initializer_list<const char *> tags)
{
    const QList<const char *> inTurn(tags);
    return page(QStringLiteral("<svg><foreignObject>") + QStringLiteral("<span>").repeated(62),
                [&inTurn](int n) { return QString::fromLatin1(inTurn.at(n % inTurn.size())); });
}

// math holding annotation-xml elements of that encoding (as written), one
// after another.
QString annotations(const QString &encoding)
{
    const QString element = QStringLiteral("<annotation-xml encoding=\"%1\">x</annotation-xml>").arg(encoding);
    return page(QStringLiteral("<math>"), [&element](int) { return element; });
}

// Each character of text as a decimal character reference of so many
// digits, zeros leading.
QString paddedReferences(QLatin1String text, int digits)
{
    QString references;
    for (const char c : text)
        references += QStringLiteral("&#%1;").arg(int(c), digits, 10, QLatin1Char('0'));
    return references;
}

struct Page
{
    const char *name;
    QString html;
};

QList<Page> worstPages()
{
    const QString mark = QStringLiteral("e\u0301\u0308\u0323");
    return {
        {"prose in paragraphs",
         page({},
              [](int n) {
                  return QStringLiteral("<p>") + word(n) +
                         QStringLiteral(" the quick brown fox jumps over the lazy dog ").repeated(20) +
                         QStringLiteral("</p>");
              })},
        {"one long line", page({}, [](int n) { return word(n) + QLatin1Char(' '); })},
        {"no spaces", page({}, [](int) { return QStringLiteral("x"); })},
        {"short paragraphs", page({}, [](int n) { return QStringLiteral("<p>") + word(n); })},
        {"line breaks", page({}, [](int n) { return word(n) + QStringLiteral("<br>"); })},
        {"cells in one table",
         page(QStringLiteral("<table><tr>"), [](int n) { return QStringLiteral("<td>") + word(n); })},
        {"cells in rows",
         page(QStringLiteral("<table>"),
              [](int n) { return QStringLiteral("<tr><td>") + word(n) + QStringLiteral("<td>") + word(n); })},
        {"text in a cell", textInCell(1)},
        {"text in a cell 2 deep", textInCell(2)},
        {"text in a cell 3 deep", textInCell(3)},
        {"text in a cell 4 deep", textInCell(4)},
        {"cells nested 4 deep",
         page({}, [](int n) { return QStringLiteral("<table><tr><td>") + word(n) + QStringLiteral("<td>x"); })},
        {"list items", page(QStringLiteral("<ul>"), [](int n) { return QStringLiteral("<li>") + word(n); })},
        {"nested lists and quotes",
         page({},
              [](int n) { return (n % 2 ? QStringLiteral("<blockquote>") : QStringLiteral("<ol><li>")) + word(n); })},
        {"inline runs", page({},
                             [](int n) {
                                 return QStringLiteral("<b>") + word(n) + QStringLiteral("</b> <i>") + word(n) +
                                        QStringLiteral("</i> ");
                             })},
        {"inline runs in paragraphs", page({},
                                           [](int n) {
                                               return (n % 500 ? QString() : QStringLiteral("<p>")) +
                                                      QStringLiteral("<b><i>") + word(n) + QStringLiteral("</i></b> ");
                                           })},
        {"links", page({},
                       [](int n) {
                           return QStringLiteral("<a href=\"https://example.org/%1\">").arg(n) + word(n) +
                                  QStringLiteral("</a> ");
                       })},
        {"tabs in pre", page(QStringLiteral("<pre>"), [](int) { return QStringLiteral("\t"); })},
        {"tabbed lines in pre", page(QStringLiteral("<pre>"), [](int) { return QStringLiteral("\t\n"); })},
        {"mixed scripts, letter by letter", page({}, [](int n) { return mixed(n, 1); })},
        {"mixed scripts, words", page({}, [](int n) { return mixed(n, 4) + QLatin1Char(' '); })},
        {"mixed scripts in cells",
         page(QStringLiteral("<table><tr>"), [](int n) { return QStringLiteral("<td>") + mixed(n, 1); })},
        {"combining marks", page({}, [&mark](int) { return mark; })},
        {"digits in right-to-left text",
         page({}, [](int n) { return QString(QChar(0x05d0 + n % 27)) + QChar('0' + n % 10); })},
        {"symbols of many blocks",
         page({}, [](int n) { return QString(QChar('a' + n % 26)) + QChar(0x2190 + (n * 131) % 0x2d00); })},
        {"tags without text", page({}, [](int) { return QStringLiteral("<span class=x title='y'></span>"); })},
        {"a wide row, then empty rows", page(QStringLiteral("<table><tr>") + QStringLiteral("<td>c").repeated(499),
                                             [](int) { return QStringLiteral("<tr>"); })},
        {"a wide row, then rows of a cell", page(QStringLiteral("<table><tr>") + QStringLiteral("<td>c").repeated(250),
                                                 [](int n) { return QStringLiteral("<tr><td>") + word(n); })},
        {"empty rows", page(QStringLiteral("<table>"), [](int) { return QStringLiteral("<tr></tr>"); })},
        {"the longest address around words",
         page(QStringLiteral("<a href=\"https://example.org/%1\"><b><i>")
                  .arg(QStringLiteral("&amp;").repeated(OutsideHTML::MaximumAddressLength - 20)),
              [](int n) { return word(n) + QLatin1Char(' '); })},
        {"an address past the limit around words",
         page(QStringLiteral("<a href=\"https://example.org/%1\">").arg(QString(600000, QLatin1Char('x'))),
              [](int n) { return word(n) + QLatin1Char(' '); })},
        {"li in 62 spans in svg", inFilledIntegrationPoint({"<li>"})},
        {"dd in 62 spans in svg", inFilledIntegrationPoint({"<dd>"})},
        {"p, h2 and dt in 62 spans in svg", inFilledIntegrationPoint({"<p>", "<h2>", "<dt>"})},
        {"end tags in 62 spans in svg", inFilledIntegrationPoint({"</div>", "</x>", "</h2>", "</p>", "</li>"})},
        {"end tags in 60 g in svg", page(QStringLiteral("<svg>") + QStringLiteral("<g>").repeated(60),
                                         [](int) { return QStringLiteral("</q>"); })},
        {"g past 64 open in svg", page(QStringLiteral("<svg>"), [](int) { return QStringLiteral("<g>"); })},
        {"g opened and closed in svg", page(QStringLiteral("<svg>"), [](int) { return QStringLiteral("<g></g>"); })},
        {"spans opened and closed in svg",
         page(QStringLiteral("<svg><foreignObject>"), [](int) { return QStringLiteral("<span></span>"); })},
        {"annotation-xml, many references", annotations(QStringLiteral("&amp;&#47;&#x2F;&sol;&lt").repeated(200))},
        {"annotation-xml, long plain text", annotations(QStringLiteral("text/html") + QString(4000, QLatin1Char('x')))},
        {"annotation-xml, text/html, more",
         annotations(QStringLiteral("&#116;&#101;&#120;&#116;&#47;&#104;&#116;&#109;&#108;") +
                     QStringLiteral("&amp;").repeated(800))},
        {"annotation-xml, xhtml, more",
         annotations(QStringLiteral("&#97;&#112;&#112;&#108;&#105;&#99;&#97;&#116;&#105;&#111;&#110;&sol;"
                                    "&#120;&#104;&#116;&#109;&#108;&plus;&#120;&#109;&#108;") +
                     QStringLiteral("&plus;").repeated(700))},
        {"annotation-xml, padded numbers", annotations(paddedReferences(QLatin1String("application/xhtml+xml+"), 200))},
    };
}

// The longest stretch between two turns of the event loop that reach a
// timer of no interval, while it turns for the given time.
double longestTurn(int milliseconds)
{
    QElapsedTimer since;
    double longest = 0;
    QTimer tick;
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, since.nsecsElapsed() / 1e6);
        since.start();
    });
    since.start();
    tick.start();
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
    return longest;
}

template <typename F> double timed(F &&work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

struct Figures
{
    double rewrite = 0, set = 0, layout = 0, top = 0, bottom = 0, resize = 0, bottomAtOnce = 0;
    void max(const Figures &other)
    {
        rewrite = std::max(rewrite, other.rewrite);
        set = std::max(set, other.set);
        layout = std::max(layout, other.layout);
        top = std::max(top, other.top);
        bottom = std::max(bottom, other.bottom);
        resize = std::max(resize, other.resize);
        bottomAtOnce = std::max(bottomAtOnce, other.bottomAtOnce);
    }
    double worst() const { return std::max({set, layout, top, bottom, resize, bottomAtOnce}); }
};

struct Window
{
    std::unique_ptr<QWidget> window;
    HTMLViewerQVR *viewer;
    std::function<QString(const QString &)> wrap;
};

Window makeWindow(bool notice)
{
    if (notice) {
        auto *window = new wndWebNotice;
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        return {std::unique_ptr<QWidget>(window), window->htmlMessage(),
                [](const QString &html) { return OutsideHTML::Rewritten(html); }};
    }
    auto *window = new wndUpdateAvailable;
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    return {std::unique_ptr<QWidget>(window), window->htmlReleaseNotes(),
            [](const QString &html) { return VorlekUpdates::ReleaseNotesPage(html); }};
}

Figures measure(const QString &html, bool notice, QSize size, bool bottomAtOnce)
{
    Window shown = makeWindow(notice);
    shown.window->resize(size);
    shown.window->show();
    longestTurn(50);
    Figures figures;
    HTMLViewerQVR *viewer = shown.viewer;
    QString written;
    figures.rewrite = timed([&] { written = shown.wrap(html); });
    figures.set = figures.rewrite + timed([&] { viewer->LoadTemporaryPageQVR(written); });
    QScrollBar *bar = viewer->verticalScrollBar();
    if (bottomAtOnce) {
        figures.bottomAtOnce = timed([&] {
            bar->setValue(bar->maximum());
            viewer->viewport()->repaint();
        });
        return figures;
    }
    figures.layout = longestTurn(1500);
    figures.top = timed([&] { viewer->viewport()->repaint(); });
    figures.bottom = timed([&] {
        bar->setValue(bar->maximum());
        viewer->viewport()->repaint();
    });
    figures.layout = std::max(figures.layout, longestTurn(200));
    // The user resizes the window once the page is laid out: the document
    // lays it out again at the new width.
    const QSize other = size.width() > 1 ? QSize(1000, 800) : shown.window->size() + QSize(300, 200);
    figures.resize = timed([&] { shown.window->resize(other); });
    figures.resize = std::max(figures.resize, longestTurn(1500));
    return figures;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 1;
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    std::printf("%-34s %-7s %-10s %8s %8s %8s %8s %8s %8s %8s\n", "page", "window", "size", "rewrite", "set", "layout",
                "top", "bottom", "resize", "at once");
    Figures all;
    for (const Page &page : worstPages()) {
        if (!QLatin1String(page.name).contains(only))
            continue;
        for (const bool notice : {true, false}) {
            for (const QSize size : {QSize(1, 1), QSize(1600, 1200)}) {
                Figures figures;
                for (int run = 0; run < runs; ++run) {
                    figures.max(measure(page.html, notice, size, false));
                    figures.max(measure(page.html, notice, size, true));
                }
                all.max(figures);
                std::printf("%-34s %-7s %-10s %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f\n", page.name,
                            notice ? "notice" : "update", size.width() == 1 ? "smallest" : "1600x1200", figures.rewrite,
                            figures.set, figures.layout, figures.top, figures.bottom, figures.resize,
                            figures.bottomAtOnce);
                std::fflush(stdout);
            }
        }
    }
    std::printf("longest turn of all: %.1f ms\n", all.worst());
    return 0;
}
