#include "app/Application.h"

#include "app/AppShell.h"
#include "app/TrayRun.h"
#include "platform/DisplayPlatform.h"
#include "platform/SingleInstance.h"
#include "platform/UnixSignals.h"
#include "storage/LogHelper.h"

#include <QApplication>

namespace korvane {

namespace {
// A request to quit (the session ending, SIGTERM) ends the program even while a window or a
// dialog would refuse to close (the main window hides to the tray, the first-run wizard closes
// only through its buttons).
class QuitUnconditionally : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Quit && watched == QCoreApplication::instance()) {
            QCoreApplication::exit(0);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

int runApplication(int argc, char** argv)
{
    const bool platformChosen = DisplayPlatform::apply(argc, argv);
    QApplication app(argc, argv);
    if (platformChosen)
        qunsetenv("QT_QPA_PLATFORM");
    QCoreApplication::setApplicationName(QStringLiteral("Korvane"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KORVANE_VERSION));
    UnixSignals::quitOnTermination(app);
    QuitUnconditionally quitFilter;
    app.installEventFilter(&quitFilter);

    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (isTrayRun(arguments))
        return runTrayWindow(arguments);

    // The phone layout (Linux phones, tests) is chosen on the command line.
    ShellOptions options;
    if (arguments.removeAll(QStringLiteral("--phone")) > 0)
        options.layout = LayoutKind::Phone;

    // One running main window per user. A later start hands over and leaves before it touches
    // any store, so it cannot change what the running one keeps.
    SingleInstance instance;
    switch (instance.claim({})) {
    case SingleInstance::Claim::Primary:
        break;
    case SingleInstance::Claim::HandedOver:
        return 0;
    case SingleInstance::Claim::Unreachable:
        LogHelper::writeInLog(instance.errorText());
        qWarning().noquote() << instance.errorText();
        return 1;
    case SingleInstance::Claim::Failed:
        // Without a usable runtime folder the program still runs, unguarded.
        LogHelper::writeInLog(QStringLiteral("Single running instance not available: ") + instance.errorText());
        break;
    }

    AppShell shell(options);
    shell.start();
    // The running instance ignores what a later start hands over and comes to the front.
    QObject::connect(&instance, &SingleInstance::messageReceived, &shell, [&shell] { shell.bringToFront(); });
    return app.exec();
}

} // namespace korvane
