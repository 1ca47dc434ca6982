#include "app/TrayWindowProcess.h"

#include "storage/LogHelper.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <qcoro/qcorosignal.h>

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
        // The tray window leaves when the channel closes; it is not waited for.
        m_process->disconnect(this);
        if (m_server.peer())
            m_server.peer()->close();
        release(m_process);
    }
}

void TrayWindowProcess::release(QProcess* process)
{
    // Asked to leave, then let go: the process object goes once the child has ended, and a child
    // that is still there after a while is killed (while the loop runs).
    process->setParent(nullptr);
    process->terminate();
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    QObject::connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            process->deleteLater();
    });
    QTimer::singleShot(2000, process, [process] {
        if (process->state() != QProcess::NotRunning)
            process->kill();
    });
}

void TrayWindowProcess::setHandler(WindowChannel::Handler handler)
{
    m_handler = std::move(handler);
    if (m_server.peer())
        m_server.peer()->setHandler(m_handler);
}

QCoro::Task<Result<void>> TrayWindowProcess::start(QString program)
{
    if (m_process)
        co_return Result<void>::success();
    if (!m_listening) {
        if (auto listening = m_server.listen(); !listening)
            co_return listening;
        m_listening = true;
    }
    QPointer<TrayWindowProcess> self(this);
    QPointer<QProcess> process = new QProcess(this);
    m_process = process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(socketEnvironmentVariable(), m_server.socketPath());
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::ForwardedChannels);

    // How the start ended, seen as it happens; the coroutine below only waits for it.
    auto outcome = std::make_shared<std::optional<bool>>();
    const QByteArray secret = m_server.secretForChild() + '\n';
    connect(process, &QProcess::started, this, [process, outcome, secret] {
        *outcome = true;
        // The secret travels on the child's standard input, then the pipe closes.
        process->write(secret);
        process->closeWriteChannel();
    });
    connect(process, &QProcess::errorOccurred, this, [outcome](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart && !outcome->has_value())
            *outcome = false;
    });
    connect(process, &QProcess::finished, this, [](int code, QProcess::ExitStatus status) {
        if (status != QProcess::NormalExit || code != 0)
            LogHelper::writeInLog(QStringLiteral("The tray window ended unexpectedly (exit code %1).").arg(code));
    });

    const QString arguments = QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("args1"), QStringLiteral("create_sub_window")}}).toJson(QJsonDocument::Compact));
    process->start(program.isEmpty() ? QCoreApplication::applicationFilePath() : program,
                   {QStringLiteral("multi_window"), QString::number(kWindowId), arguments});

    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (process && !outcome->has_value()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        const auto changed = co_await qCoro(process.data(), &QProcess::stateChanged, left);
        if (!changed)
            break;
    }
    if (!self || !process)
        co_return Error{QStringLiteral("The tray window could not start: it was closed while starting")};
    if (outcome->value_or(false))
        co_return Result<void>::success();

    const QString why = outcome->has_value() ? process->errorString() : QStringLiteral("it did not start in time");
    process->disconnect(self.data());
    if (self->m_process == process)
        self->m_process = nullptr;
    if (process->state() == QProcess::NotRunning)
        process->deleteLater();
    else
        self->release(process);
    co_return Error{QStringLiteral("The tray window could not start: ") + why};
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

void TrayWindowProcess::setThemeMode(ThemeMode mode)
{
    if (isConnected())
        m_server.peer()->call(QStringLiteral("setThemeMode"), int(mode), [](Result<QJsonValue>) {});
}

void TrayWindowProcess::closeAll()
{
    if (isConnected())
        m_server.peer()->call(QStringLiteral("close"), QJsonValue(kWindowId), [](Result<QJsonValue>) {});
}

} // namespace korvane
