#pragma once
// One running main window per user: the first start holds a lock file and listens on a local
// socket in the private runtime folder; a later start finds the lock held, hands its arguments
// to the running one over the socket and leaves.
#include "core/Result.h"
#include "platform/RuntimeFolder.h"

#include <QObject>
#include <QStringList>
#include <memory>

class QLocalServer;
class QLockFile;

namespace korvane {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        Primary,    // this process is the running instance
        HandedOver, // another instance runs and received the arguments: leave with code 0
        Unreachable, // another instance holds the lock but does not answer
        Failed,      // the lock or the socket cannot be used (folder refused, no socket)
    };

    /// `folder`: where the lock and the socket live (the private runtime folder when empty).
    explicit SingleInstance(QString name = RuntimeFolder::instanceName(), QString folder = {}, QObject* parent = nullptr);
    ~SingleInstance() override;

    Claim claim(const QStringList& arguments);
    /// Why the last claim failed.
    QString errorText() const { return m_error; }

    QString folder() const { return m_folder; }
    QString socketPath() const;
    QString lockPath() const;

Q_SIGNALS:
    /// A later start handed over its arguments; the running instance comes to the front.
    void messageReceived(const QStringList& arguments);

private:
    bool listen();
    bool handOver(const QStringList& arguments);

    QString m_name;
    QString m_folder;
    QString m_error;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
};

} // namespace korvane
