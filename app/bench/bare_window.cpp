// The yardstick of bench_startup: a bare QMainWindow that quits at its first
// paint, started the same way as the program.
#include <QApplication>
#include <QMainWindow>
#include <QPaintEvent>
#include <QTextStream>
#include <QTimer>

namespace {

class FirstPaintWindow : public QMainWindow
{
protected:
    void paintEvent(QPaintEvent *event) override
    {
        QMainWindow::paintEvent(event);
        if (!m_painted) {
            m_painted = true;
            QTextStream(stdout) << "first-paint" << Qt::endl;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
    }

private:
    bool m_painted = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    FirstPaintWindow window;
    window.resize(700, 520);
    window.show();
    return QApplication::exec();
}
