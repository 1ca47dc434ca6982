#include "app/Application.h"

#include "platform/UnixSignals.h"
#include "storage/AppEnv.h"
#include "storage/LogHelper.h"

#include <QApplication>
#include <QMainWindow>

namespace korvane {

int runApplication(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Korvane"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KORVANE_VERSION));
    UnixSignals::quitOnTermination(app);

    AppEnv::load();
    LogHelper::createLogFile();

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Korvane"));
    window.resize(1200, 850);
    window.show();
    return app.exec();
}

} // namespace korvane
