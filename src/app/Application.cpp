#include "app/Application.h"

#include "app/AppShell.h"
#include "app/CommandLine.h"
#include "app/TrayRun.h"
#include "platform/DisplayPlatform.h"
#include "platform/RuntimeFolder.h"
#include "platform/SingleInstance.h"
#include "platform/UnixSignals.h"
#include "storage/LogHelper.h"
#include "ui/kit/Fonts.h"

#include <QApplication>

#include <csignal>
#include <cstdio>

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
    // Both windows draw with the packaged fonts.
    Fonts::install();

    const QStringList arguments = QCoreApplication::arguments();
    if (isTrayRun(arguments.mid(1)))
        return runTrayWindow(arguments.mid(1));

    const CommandLine command = CommandLine::parse(arguments);
    if (command.exitCode) {
        std::fputs(command.output.toLocal8Bit().constData(), *command.exitCode == 0 ? stdout : stderr);
        return *command.exitCode;
    }
    ShellOptions options;
    options.layout = command.layout;

    // One running main window per user. A later start hands over its links and leaves before it
    // touches any store, so it cannot change what the running one keeps. The hand-over is bounded
    // and ends at once on SIGTERM or SIGINT.
    SingleInstance instance;
    switch (instance.claim(command.links, UnixSignals::terminationDescriptor())) {
    case SingleInstance::Claim::Primary:
        // Sockets and locks of runs that ended without removing them.
        if (const QStringList removed = RuntimeFolder::removeStale(instance.folder()); !removed.isEmpty())
            LogHelper::writeInLog(QStringLiteral("Removed files left in the runtime folder by runs that ended: ") + removed.join(QStringLiteral(", ")));
        break;
    case SingleInstance::Claim::HandedOver:
        return 0;
    case SingleInstance::Claim::Interrupted: {
        const int signal = UnixSignals::pendingSignal();
        return UnixSignals::exitCodeFor(signal != 0 ? signal : SIGTERM);
    }
    case SingleInstance::Claim::Unreachable:
        std::fprintf(stderr, "%s\n", instance.errorText().toLocal8Bit().constData());
        LogHelper::writeInLog(instance.errorText());
        return 1;
    case SingleInstance::Claim::Failed:
        // Without a usable runtime folder the program still runs, unguarded.
        LogHelper::writeInLog(QStringLiteral("Single running instance not available: ") + instance.errorText());
        break;
    }

    AppShell shell(options);
    shell.start();
    // The running instance comes to the front when a later start hands over.
    QObject::connect(&instance, &SingleInstance::messageReceived, &shell, [&shell] { shell.bringToFront(); });
    return app.exec();
}

} // namespace korvane
