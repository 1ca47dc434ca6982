// Stands in for the tray window's process: takes the run's secret from its standard input,
// connects to the channel named in its environment, and leaves when the channel closes.
//   korvane-test-tray_child multi_window <id> <options>
// With KORVANE_TEST_PID_FILE set it writes its process id there first.
#include "platform/WindowChannel.h"

#include <QCoreApplication>
#include <QFile>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (const QString pidFile = qEnvironmentVariable("KORVANE_TEST_PID_FILE"); !pidFile.isEmpty()) {
        QFile file(pidFile);
        if (!file.open(QIODevice::WriteOnly))
            return 3;
        file.write(QByteArray::number(QCoreApplication::applicationPid()));
    }
    const auto secret = korvane::WindowChannel::readInheritedSecret();
    const QString socket = qEnvironmentVariable("KORVANE_WINDOW_CHANNEL");
    if (!secret || socket.isEmpty())
        return 2;
    auto* channel = korvane::WindowChannel::connectTo(socket, secret.value(), &app);
    QObject::connect(channel, &korvane::WindowChannel::disconnected, &app, [] { QCoreApplication::exit(0); });
    return QCoreApplication::exec();
}
