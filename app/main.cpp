/*
 * Seeds the system root and prints its path and the Mac OS X version, "unknown" when none is
 * reported; a failed seed writes its error to standard error and ends with 1.
 */
#include "common/core/GlobalMethods.h"
#include "platform/core/Gestalt.h"
#include "platform/core/SystemRoot.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    GlobalMethods::NewMasterRandom();
    QTextStream out(stdout);
    QString error;
    if (!SystemRoot::seed(&error)) {
        QTextStream(stderr) << "Ferrolin: " << error << Qt::endl;
        return 1;
    }
    out << "System root: " << SystemRoot::root() << Qt::endl;
    const QString version = Gestalt::productVersion();
    out << "Mac OS X version: " << (version.isEmpty() ? QStringLiteral("unknown") : version) << Qt::endl;
    return 0;
}
