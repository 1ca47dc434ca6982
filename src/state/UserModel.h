#pragma once
// The signed-in Business user and the organisation's users.
#include "records/cloud/User.h"
#include "records/local/DecryptedEntry.h"
#include <QObject>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvane {

class DataSources;
class LocalDatabaseService;
class OfflineNotifier;
class UsageProfileModel;

class UserModel : public QObject {
    Q_OBJECT
public:
    /// `sources`: the Business source answers the user requests; `cache` keeps the user for
    /// offline starts.
    UserModel(DataSources& sources, const OfflineNotifier& offline, UsageProfileModel& profiles,
              const LocalDatabaseService& cache, QObject* parent = nullptr);

    QCoro::Task<std::optional<records::AuthenticatedUser>> getCurrentUser(std::optional<QString> userId = {},
                                                                         bool forceHttpCall = false);
    void setCurrentUser(const std::optional<records::AuthenticatedUser>& user);
    const std::optional<records::AuthenticatedUser>& currentUser() const { return m_currentUser; }
    const std::optional<QString>& currentUserId() const { return m_currentUserId; }
    void setCurrentUserId(const std::optional<QString>& id) { m_currentUserId = id; }

    QCoro::Task<QList<records::User>> getAll();
    QCoro::Task<QList<records::User>> getUsers();
    QCoro::Task<QList<records::User>> getApplicationUsers();
    QCoro::Task<std::optional<records::User>> getUserById(QString userId);
    const QList<records::User>& users() const { return m_users; }

    QString filterText;
    QString filterMode = QStringLiteral("Contains");

    /// Names with diacritics removed, then lower-cased, by UTF-16 code units.
    static void sortByName(QList<records::User>& users);

Q_SIGNALS:
    void changed();

private:
    DataSources& m_sources;
    const OfflineNotifier& m_offline;
    UsageProfileModel& m_profiles;
    const LocalDatabaseService& m_cache;
    QList<records::User> m_users;
    std::optional<records::AuthenticatedUser> m_currentUser;
    std::optional<QString> m_currentUserId;
};

/// The name of the user who locked the entry for editing (who checked it out); none when it is
/// not locked (checked out) or the user cannot be found.
QCoro::Task<std::optional<QString>> getLockedCreatorName(records::DecryptedEntry entry, UserModel& users);
QCoro::Task<std::optional<QString>> getCheckoutCreatorName(records::DecryptedEntry entry, UserModel& users);

} // namespace korvane
