#pragma once
// The typed front of the plain preferences, and the one place where a value can go to the secure
// store instead. Values older installations kept in the plain preferences or the system
// credential store move into the secure store the first time they are read as secure.
#include "core/Result.h"
#include "storage/JsonMapFile.h"
#include "storage/KorvaneSecureStorage.h"
#include "storage/PreferencesServiceValues.h"

#include <QJsonValue>
#include <functional>
#include <optional>

namespace korvane {

class PreferenceService {
public:
    static QString defaultFileName() { return QStringLiteral("shared_preferences.json"); }
    /// A preferences file larger than this is not read but set aside like a damaged one: real
    /// ones hold a few kilobytes, and parsing tens of megabytes on every start is not worth it.
    static constexpr qint64 kMaxFileBytes = 8 * 1024 * 1024;

    /// Files in `folder` (the application support folder when empty).
    explicit PreferenceService(QString folder = {});

    /// The stored value (bool, number or text) or Undefined. Secret keys are always read from the
    /// secure store; `isSecure` sends any other key there too.
    Result<QJsonValue> getValue(const QString& key, bool isSecure = false) const;
    Result<QJsonValue> getValue(PreferencesServiceValues key, bool isSecure = false) const
    {
        return getValue(PreferencesServiceHelper::getPreferencesServiceValue(key), isSecure);
    }

    /// Stores a boolean or a text (plain) or a text (secure). False when the value could not be
    /// stored: another kind of value, or a store that failed (the log says which key and why,
    /// never the value). Secret keys always go to the secure store.
    bool setValue(const QString& key, const QJsonValue& value, bool isSecure = false) const;
    bool setValue(PreferencesServiceValues key, const QJsonValue& value, bool isSecure = false) const
    {
        return setValue(PreferencesServiceHelper::getPreferencesServiceValue(key), value, isSecure);
    }

    /// Removes the key from the plain preferences; false (and a log line) when the file could
    /// not be written.
    bool removeValue(const QString& key) const;
    /// The boolean, false when absent or of another kind.
    bool getValueBool(const QString& key) const;

    // Direct access to the plain preferences for keys owned by other parts of the program (any
    // JSON kind, including numbers). Secret keys are refused.
    QJsonValue plainValue(const QString& key) const;
    bool setPlainValue(const QString& key, const QJsonValue& value) const;
    /// Typed readers falling back to the key table's value when absent or of another kind.
    bool boolOr(const QString& key) const;
    double realOr(const QString& key) const;
    qint64 integerOr(const QString& key) const;
    QString textOr(const QString& key) const;

    /// Where the keys come from for getEncryptionKey; the registry connects them to the Personal
    /// service and the application database.
    struct KeySources {
        std::function<std::optional<QString>()> personalKeyBase64; // the Personal key from its tokens
        std::function<std::optional<QString>()> currentBusinessSpaceId;
    };
    void setKeySources(KeySources sources) { m_keySources = std::move(sources); }

    /// The current data key: the Personal key when `isPersonal` (and not `forceBusiness`), else the
    /// company key of the given (or current) Business space, falling back to `companyKey`.
    /// Nothing when no key is stored.
    std::optional<QByteArray> getEncryptionKey(const std::optional<QString>& businessSpaceId = std::nullopt,
                                               bool forceBusiness = false) const;

    // The settings channel: screen-capture protection and whether autofill is available.
    // False when the choice could not be stored.
    bool enableScreenshots() const;
    bool disableScreenshots() const;
    /// Always on: the browser extension fills forms from the autofill files this program writes,
    /// and files need no system service to be switched on first.
    bool autofillEnabled() const { return true; }

    const KorvaneSecureStorage& secureStorage() const { return m_secure; }
    QString plainFilePath() const { return m_plain.path(); }
    const JsonMapFile& plainFile() const { return m_plain; }

private:
    Result<QJsonValue> getSecure(const QString& key) const;
    /// Writes to the secure store and reads it back; true only when the value is there.
    bool storeSecurely(const QString& key, const QString& value) const;
    /// Changes the plain file; a failure is logged with the key's name.
    bool updatePlain(const QString& key, const std::function<bool(QJsonObject&)>& change) const;

    JsonMapFile m_plain;
    KorvaneSecureStorage m_secure;
    KeySources m_keySources;
};

} // namespace korvane
