#pragma once
// One vocabulary for the plain preferences: every key the program reads or writes, its kind and
// the value its readers use when it is absent. Keys holding tokens or keys are secret: they
// always live in the secure store, whatever a caller asks.
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

namespace korvane {

enum class PreferenceKind { Boolean, Integer, Real, Text, JsonText };

struct PreferenceKeyInfo {
    QString key;
    PreferenceKind kind;
    QJsonValue whenAbsent; // Undefined: no value
};

/// The key table, in no particular order.
const QList<PreferenceKeyInfo>& preferenceKeyTable();
std::optional<PreferenceKeyInfo> preferenceKeyInfo(QStringView key);

/// Tokens, company and data keys: never kept in the plain preferences.
bool isSecretPreferenceKey(QStringView key);
/// The secret keys of fixed names (a space's company key is the prefix and the space's id).
const QStringList& secretPreferenceKeys();

namespace PreferenceKey {
// Keys used by several layers; the rest are in the table.
inline const QString windowWidth = QStringLiteral("windowWidth");
inline const QString windowHeight = QStringLiteral("windowHeight");
inline const QString windowMaximized = QStringLiteral("windowMaximized");
inline const QString windowFullScreen = QStringLiteral("windowFullScreen");
inline const QString languageCode = QStringLiteral("languageCode");
inline const QString countryCode = QStringLiteral("countryCode");
inline const QString useDev = QStringLiteral("useDev");
inline const QString devOidcUrl = QStringLiteral("devOidcUrl");
inline const QString isPersonal = QStringLiteral("isPersonal");
inline const QString companyKey = QStringLiteral("companyKey");
inline const QString companyKeyPrefix = QStringLiteral("company-key-");
inline const QString screenshotsDisabled = QStringLiteral("screenshotsDisabled");
} // namespace PreferenceKey

} // namespace korvane
