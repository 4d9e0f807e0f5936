#include "helper_tool/App.h"
#include "helper_tool/HelperEnvironment.h"

#include <QCoreApplication>

// fl_task <URL-encoded command document>
int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QString error;
    if (!HelperEnvironment::prepare(&error))
        return App::Answer("Fatal Error: " + error.toUtf8(), App::Unhandled);
    App app;
    return app.Event_Run(QCoreApplication::arguments());
}
