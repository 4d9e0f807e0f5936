// Times the staged program from process start to the first paint of its
// main window (the quit that follows is not counted), against a bare QMainWindow program started the same way, and
// prints the medians and their ratio. Both run on a fresh seeded system root
// and preferences folder, under the platform the environment names.
//
//   bench_startup <staged Ferrolin> <bench_bare_window> [runs]
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

namespace {

// Milliseconds from the start of one run to the "first-paint" line the
// program writes at its first paint; -1 when the run failed.
qint64 timeRun(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    qint64 painted = -1;
    QByteArray output;
    while (painted < 0 && process.waitForReadyRead(60000)) {
        output += process.readAllStandardOutput();
        if (output.contains("first-paint"))
            painted = clock.elapsed();
    }
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return -1;
    return painted;
}

// Preferences in which the first-run assistant was finished, so that no
// assistant waits for an answer before the main window.
bool markSetupCompleted(const QString &folder)
{
    QFile file(folder + QStringLiteral("/com.vorleksw.Ferrolin.plist"));
    if (!QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
               "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
               "<plist version=\"1.0\">\n<dict>\n\t<key>CompletedInitialSetup</key>\n\t<true/>\n</dict>\n</plist>\n");
    return true;
}

qint64 median(QList<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? -1 : values.at(values.size() / 2);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 3) {
        out << "Usage: bench_startup <staged Ferrolin> <bench_bare_window> [runs]" << Qt::endl;
        return 2;
    }
    const int runs = arguments.size() > 3 ? std::max(1, arguments.at(3).toInt()) : 7;
    QTemporaryDir sandbox;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FERROLIN_SYSTEM_ROOT"), sandbox.filePath(QStringLiteral("system")));
    environment.insert(QStringLiteral("FERROLIN_PREFERENCES_DIR"), sandbox.filePath(QStringLiteral("Preferences")));
    environment.insert(QStringLiteral("FERROLIN_SERVER_URL"), QStringLiteral("http://127.0.0.1:9"));
    if (!markSetupCompleted(sandbox.filePath(QStringLiteral("Preferences")))) {
        out << "Cannot write the preferences." << Qt::endl;
        return 1;
    }
    // The first run seeds the system root; it is not counted.
    const QStringList programArguments = {QStringLiteral("--non-interactive"), QStringLiteral("--quit-at-first-paint")};
    timeRun(arguments.at(1), programArguments, environment);
    QList<qint64> program, bare;
    for (int run = 0; run < runs; ++run) {
        program.append(timeRun(arguments.at(1), programArguments, environment));
        bare.append(timeRun(arguments.at(2), {}, environment));
    }
    if (program.contains(-1) || bare.contains(-1)) {
        out << "A run failed." << Qt::endl;
        return 1;
    }
    const qint64 programMedian = median(program), bareMedian = median(bare);
    out << "runs: " << runs << Qt::endl
        << "Ferrolin, start to first paint of the main window: " << programMedian << " ms (median)" << Qt::endl
        << "bare QMainWindow, start to first paint: " << bareMedian << " ms (median)" << Qt::endl
        << "ratio: " << QString::number(double(programMedian) / double(std::max<qint64>(1, bareMedian)), 'f', 2)
        << Qt::endl;
    return 0;
}
