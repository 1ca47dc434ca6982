#include "app/TrayWindowProcess.h"

#include "storage/LogHelper.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

namespace korvane {

TrayWindowProcess::TrayWindowProcess(QString folder, QObject* parent) : QObject(parent), m_server(std::move(folder))
{
    connect(&m_server, &WindowChannelServer::peerConnected, this, [this](WindowChannel* channel) {
        channel->setHandler(m_handler);
        Q_EMIT connected();
    });
}

TrayWindowProcess::~TrayWindowProcess()
{
    if (m_process && m_process->state() != QProcess::NotRunning) {
        // The tray window leaves when the channel closes; make sure it has gone.
        m_process->disconnect(this);
        if (m_server.peer())
            m_server.peer()->close();
        if (!m_process->waitForFinished(2000)) {
            m_process->kill();
            m_process->waitForFinished(1000);
        }
    }
}

void TrayWindowProcess::setHandler(WindowChannel::Handler handler)
{
    m_handler = std::move(handler);
    if (m_server.peer())
        m_server.peer()->setHandler(m_handler);
}

Result<void> TrayWindowProcess::start(const QString& program)
{
    if (m_process)
        return Result<void>::success();
    if (auto listening = m_server.listen(); !listening)
        return listening;
    auto* process = new QProcess(this);
    m_process = process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(socketEnvironmentVariable(), m_server.socketPath());
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    const QString arguments = QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("args1"), QStringLiteral("create_sub_window")}}).toJson(QJsonDocument::Compact));
    process->start(program.isEmpty() ? QCoreApplication::applicationFilePath() : program,
                   {QStringLiteral("multi_window"), QString::number(kWindowId), arguments});
    if (!process->waitForStarted(10000)) {
        const QString why = process->errorString();
        process->deleteLater();
        m_process = nullptr;
        return Error{QStringLiteral("The tray window could not start: ") + why};
    }
    // The secret travels on the child's standard input, then the pipe closes.
    process->write(m_server.secretForChild() + '\n');
    process->closeWriteChannel();
    connect(process, &QProcess::finished, this, [](int code, QProcess::ExitStatus status) {
        if (status != QProcess::NormalExit || code != 0)
            LogHelper::writeInLog(QStringLiteral("The tray window ended unexpectedly (exit code %1).").arg(code));
    });
    return Result<void>::success();
}

bool TrayWindowProcess::isConnected() const { return m_server.peer() && m_server.peer()->isConnected(); }

std::optional<QList<int>> TrayWindowProcess::windowIds() const
{
    if (m_process && m_process->state() != QProcess::NotRunning)
        return QList<int>{kWindowId};
    return QList<int>{};
}

void TrayWindowProcess::showView(int windowId, int view)
{
    if (windowId != kWindowId || !isConnected())
        return;
    m_server.peer()->call(QStringLiteral("showView"), view, [](Result<QJsonValue>) {});
}

void TrayWindowProcess::closeAll()
{
    if (isConnected())
        m_server.peer()->call(QStringLiteral("close"), QJsonValue(kWindowId), [](Result<QJsonValue>) {});
}

} // namespace korvane
