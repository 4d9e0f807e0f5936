// Adds 10,000 rows to a shown source list with AddRowSmartQVR and paints it
// once, against the same texts appended row by row to a QStandardItemModel
// shown in a QTableView and painted once; best of several rounds each, in
// one run, and their ratio. Work either control defers to posted events is
// done before the paint and counted.
#include "kit/sidebar/SidebarListbox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardItemModel>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int kRows = 10000;
constexpr int kRounds = 7;
constexpr QSize kSize(300, 400);

// The best of the rounds; each round starts afresh and gives its time in
// milliseconds.
double best(const std::function<double()> &round)
{
    double fastest = 1e300;
    for (int i = 0; i < kRounds; ++i)
        fastest = std::min(fastest, round());
    return fastest;
}

double since(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QStringList texts;
    for (int i = 0; i < kRows; ++i)
        texts << QStringLiteral("Share point number %1").arg(i);

    const double list = best([&] {
        SidebarListbox box;
        box.resize(kSize);
        box.SetBackgroundStyle(SidebarListbox::StyleStriped);
        box.show();
        QApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < kRows; ++i)
            box.AddRowSmartQVR(texts.at(i), false, i, PictureQVR(), 0);
        // Deferred work (the scroll bars) counts too.
        QApplication::sendPostedEvents();
        box.viewport()->repaint();
        return since(timer);
    });

    const double table = best([&] {
        QStandardItemModel model(0, 1);
        QTableView view;
        view.setModel(&model);
        view.resize(kSize);
        view.show();
        QApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < kRows; ++i)
            model.appendRow(new QStandardItem(texts.at(i)));
        QApplication::sendPostedEvents();
        view.viewport()->repaint();
        return since(timer);
    });

    std::printf("rows: %d, best of %d rounds\n", kRows, kRounds);
    std::printf("SidebarListbox, AddRowSmartQVR and one paint: %8.1f ms\n", list);
    std::printf("QTableView on QStandardItemModel, appendRow and one paint: %8.1f ms\n", table);
    std::printf("ratio list / table: %.2f\n", list / table);
    return 0;
}
