#pragma once
// One running main window per user: the first start holds a lock file and listens on a local
// socket in the private runtime folder; a later start finds the lock held, hands its arguments
// to the running one over the socket and leaves. The hand-over is bounded as a whole, so a
// running instance that is frozen (stopped, or not reading its socket) never holds a later start.
#include "core/Result.h"
#include "platform/RuntimeFolder.h"

#include <QObject>
#include <QStringList>
#include <chrono>
#include <memory>

class QLocalServer;
class QLockFile;

namespace korvane {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        Primary,     // this process is the running instance
        HandedOver,  // another instance runs and received the arguments: leave with code 0
        Unreachable, // another instance holds the lock but did not answer within kHandOverTimeout
        Interrupted, // the interrupt descriptor became readable while handing over
        Failed,      // the lock or the socket cannot be used (folder refused, no socket)
    };
    Q_ENUM(Claim)

    /// Connecting, sending the arguments and reading the answer, all together.
    static constexpr std::chrono::milliseconds kHandOverTimeout{3000};

    /// `folder`: where the lock and the socket live (the private runtime folder when empty).
    explicit SingleInstance(QString name = RuntimeFolder::instanceName(), QString folder = {}, QObject* parent = nullptr);
    ~SingleInstance() override;

    /// `interruptFd`: a descriptor that becomes readable when the process is asked to quit (see
    /// UnixSignals); the hand-over then stops at once. -1 for none.
    Claim claim(const QStringList& arguments, int interruptFd = -1);
    /// Why the last claim failed; "The running Korvane does not answer." when the hand-over ran
    /// out of time.
    QString errorText() const { return m_error; }

    QString folder() const { return m_folder; }
    QString socketPath() const;
    QString lockPath() const;

Q_SIGNALS:
    /// A later start handed over its arguments; the running instance comes to the front.
    void messageReceived(const QStringList& arguments);

private:
    bool listen();
    Claim handOver(const QStringList& arguments, int interruptFd);

    QString m_name;
    QString m_folder;
    QString m_error;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
};

} // namespace korvane
