#include "app/Application.h"

#include <QApplication>
#include <QMainWindow>

namespace korvane {

int runApplication(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Korvane"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KORVANE_VERSION));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Korvane"));
    window.show();
    return app.exec();
}

} // namespace korvane
