// Stands in for the tray window's process: takes the run's secret from its standard input,
// connects to the channel named in its environment, and leaves when the channel closes.
//   korvane-test-tray_child multi_window <id> <options>
// With KORVANE_TEST_PID_FILE set it writes its process id there first; with
// KORVANE_TEST_CALLS_FILE set it answers every call with true and appends "<method> <args>" lines
// (args as compact JSON) to that file.
#include "platform/WindowChannel.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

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
    if (const QString callsFile = qEnvironmentVariable("KORVANE_TEST_CALLS_FILE"); !callsFile.isEmpty()) {
        channel->setHandler([callsFile](const QString& method, const QJsonValue& args, korvane::WindowChannel::Reply reply) {
            QFile file(callsFile);
            if (file.open(QIODevice::Append)) {
                const QJsonDocument wrapped(QJsonArray{args});
                file.write(method.toUtf8() + ' ' + wrapped.toJson(QJsonDocument::Compact) + '\n');
            }
            reply(QJsonValue(true));
        });
    }
    QObject::connect(channel, &korvane::WindowChannel::disconnected, &app, [] { QCoreApplication::exit(0); });
    return QCoreApplication::exec();
}
