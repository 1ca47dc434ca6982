#include "net/OstrelHelper.h"

#include "net/NetContext.h"
#include "net/crypto/CryptoUtils.h"
#include "records/cloud/PushPairing.h"
#include "storage/AppDatabase.h"
#include "storage/KorvaneSecureStorage.h"
#include "storage/LogHelper.h"
#include "storage/PreferenceService.h"

#include <QSet>

namespace korvane {

namespace {

const QString kDeviceKey = QStringLiteral("deviceKey");

bool isType(const records::AuthenticatorEntry& entry, const char* type)
{
    return entry.type && *entry.type == QLatin1String(type);
}

QString base64UrlWithoutPadding(const QByteArray& bytes)
{
    return CryptoUtils::removeBase64Padding(CryptoUtils::base64UrlSafeEncode(bytes));
}

/// Encrypts a text under the space key, failing when the library refuses.
Result<QString> encryptUnderSpaceKey(const QString& text, const QByteArray& spaceKey)
{
    auto encrypted = CryptoUtils::encryptData(text, spaceKey);
    if (!encrypted)
        return encrypted.error();
    if (!encrypted->has_value())
        return Error{QStringLiteral("The entry value could not be encrypted")};
    return **encrypted;
}

const QString kEncryptionPairing = QStringLiteral("encryption");
const QString kMfaPairing = QStringLiteral("mfa");

} // namespace

QCoro::Task<Result<bool>> OstrelHelper::logout(std::optional<QString> idToken)
{
    if (!idToken)
        co_return false;
    HttpRequest request{"POST",
                        NetContext::httpsUrl(m_context.identityHostOfMap(), QStringLiteral("/auth/logout"),
                                             {{QStringLiteral("hint_id_token"), *idToken}}),
                        {},
                        std::nullopt};
    const Result<HttpAnswer> sent = co_await m_context.transport.send(std::move(request), m_context.clientTimeout);
    if (!sent)
        co_return sent.error();
    if (sent->status == 200)
        co_return true;
    LogHelper::writeInLog(QStringLiteral("Error logout with Ostrel. Code: ") + QString::number(sent->status)
                          + QStringLiteral(" - message: ") + sent->bodyText());
    co_return false;
}

QCoro::Task<Result<PushTokenUpdate>> OstrelHelper::updatePushNotificationTokens(std::optional<QString> accessToken,
                                                                                std::optional<QString> spaceKeyText,
                                                                                QList<records::AuthenticatorEntry> entries)
{
    NetContext& context = m_context;
    LogHelper::writeInLog(QStringLiteral("Will be updating tokens.."));
    if (!accessToken || accessToken->isEmpty() || !spaceKeyText || spaceKeyText->isEmpty())
        co_return PushTokenUpdate{true, std::nullopt};
    const auto spaceKey = CryptoUtils::decodeBase64(*spaceKeyText);
    if (!spaceKey)
        co_return Error{QStringLiteral("The space key is not Base64")};

    const QString host = context.identityHostOfMap();
    QList<records::AuthenticatorEntry> pushEntries;
    for (const auto& entry : entries) {
        if (entry.push && *entry.push == 1)
            pushEntries.append(entry);
    }
    if (pushEntries.isEmpty())
        co_return PushTokenUpdate{true, std::nullopt};

    // Without a push token there is nothing to move the pairings to, so nothing is sent.
    const std::optional<QString> newToken = context.pushTokenSource ? context.pushTokenSource() : std::nullopt;
    if (!newToken || newToken->isEmpty()) {
        LogHelper::writeInLog(QStringLiteral("No push-messaging token: the pairings are left as they are"));
        co_return Error{QStringLiteral("No push-messaging token to move the pairings to")};
    }

    const auto storedDeviceKey = context.secureStorage().read(kDeviceKey);
    if (!storedDeviceKey)
        co_return storedDeviceKey.error();
    QByteArray deviceKey;
    if (storedDeviceKey->has_value()) {
        auto decoded = CryptoUtils::decodeBase64(**storedDeviceKey);
        if (!decoded)
            co_return Error{QStringLiteral("The stored device key is not Base64")};
        deviceKey = *decoded;
    }

    QString oldToken;
    QStringList ssoAccounts;
    bool oldTokenTaken = false;
    for (const auto& entry : pushEntries) {
        if (!isType(entry, "sso"))
            continue;
        ssoAccounts.append(entry.account.value_or(QString()));
        if (oldTokenTaken)
            continue;
        oldTokenTaken = true;
        const auto decrypted = CryptoUtils::decryptData(entry.token.value_or(QString()), *spaceKey);
        if (entry.token && decrypted && decrypted->has_value())
            oldToken = **decrypted;
    }

    // The single-sign-on private keys the identity service holds for these accounts.
    HttpRequest keysRequest{"GET",
                            NetContext::httpsUrl(host, QStringLiteral("/api/v1/account/korvane_private_keys"),
                                                 {{QStringLiteral("old_token"), oldToken},
                                                  {QStringLiteral("usernames"), ssoAccounts.join(QLatin1Char(','))}}),
                            {{QStringLiteral("Authorization"), QStringLiteral("Bearer ") + *accessToken},
                             {QStringLiteral("content-type"), QStringLiteral("application/json")}},
                            std::nullopt};
    const Result<HttpAnswer> keysSent = co_await context.transport.send(std::move(keysRequest), context.clientTimeout);
    if (!keysSent)
        co_return keysSent.error();
    QList<records::PairingPrivateKey> keyItems;
    if (keysSent->status == 200) {
        auto read = records::PairingPrivateKey::listFromJson(keysSent->body);
        if (!read)
            co_return Error{QStringLiteral("The private-key answer is not a list of keys: ") + read.error().message};
        keyItems = std::move(read).value();
    }

    QList<records::PairingUpdateItem> items;
    for (const auto& entry : pushEntries) {
        if (isType(entry, "sso")) {
            if (!entry.deviceKey) {
                LogHelper::writeInLog(QStringLiteral("Device key is null"));
                continue;
            }
            const auto entryKeyText = CryptoUtils::decryptData(*entry.deviceKey, *spaceKey);
            if (!entryKeyText || !entryKeyText->has_value())
                co_return Error{QStringLiteral("The device key of a paired entry cannot be decrypted")};
            const auto entryKey = CryptoUtils::decodeBase64(**entryKeyText);
            if (!entryKey)
                co_return Error{QStringLiteral("The device key of a paired entry is not Base64")};
            const QString account = entry.account.value_or(QString());
            const auto held = std::find_if(keyItems.cbegin(), keyItems.cend(), [&account](const records::PairingPrivateKey& key) {
                return key.username && *key.username == account;
            });
            if (held == keyItems.cend())
                continue;
            if (!held->encryptedPrivateKey)
                co_return Error{QStringLiteral("A private-key answer item has no encrypted key")};
            const auto encryptedBytes = CryptoUtils::decodeBase64(CryptoUtils::addPaddingToBase64String(*held->encryptedPrivateKey));
            if (!encryptedBytes)
                co_return Error{QStringLiteral("A private-key answer item is not Base64")};
            const auto privateKey = CryptoUtils::decryptAttachment(*encryptedBytes, *entryKey);
            if (!privateKey || !privateKey->has_value())
                co_return Error{QStringLiteral("A paired private key cannot be decrypted")};
            const auto reencrypted = CryptoUtils::encryptDataBytes(**privateKey, deviceKey);
            if (!reencrypted || !reencrypted->has_value())
                co_return Error{QStringLiteral("A paired private key cannot be encrypted again")};
            LogHelper::writeInLog(QStringLiteral("Will be updating ") + entry.account.value_or(QStringLiteral("null")));
            records::PairingUpdateItem item;
            item.username = entry.account;
            item.pairingType = kEncryptionPairing;
            item.newEncryptedPrivateKey = base64UrlWithoutPadding(**reencrypted);
            items.append(std::move(item));
        } else if (isType(entry, "totp")) {
            records::PairingUpdateItem item;
            item.username = entry.account;
            item.pairingType = kMfaPairing;
            items.append(std::move(item));
        }
    }

    records::PairingUpdate body;
    body.oldToken = oldToken;
    body.newToken = *newToken;
    body.updates = items;
    HttpRequest update{"POST", NetContext::httpsUrl(host, QStringLiteral("/api/v1/account/update_korvane_pairings")),
                       {{QStringLiteral("Authorization"), QStringLiteral("Bearer ") + *accessToken}}, body.toJson()};
    const Result<HttpAnswer> sent = co_await context.transport.send(std::move(update), context.clientTimeout);
    if (!sent)
        co_return sent.error();
    if (sent->status != 200) {
        LogHelper::writeInLog(QStringLiteral("Erreur syncing: ") + sent->bodyText());
        co_return PushTokenUpdate{false, std::nullopt};
    }

    LogHelper::writeInLog(QStringLiteral("Updated tokens.."));
    context.preferences.setPlainValue(QStringLiteral("deviceToken"), *newToken);
    context.preferences.setPlainValue(QStringLiteral("deviceTokenOld"), oldToken);

    // The accounts whose re-encrypted key was sent and not reported back as left unchanged.
    QSet<QString> unaffected;
    if (const auto answer = records::PairingUpdateAnswer::fromJson(sent->body)) {
        for (const auto& item : answer->unaffected) {
            const QString type = item.pairingType.value_or(QString());
            if (type.isEmpty() || type == kEncryptionPairing)
                unaffected.insert(item.username.value_or(QString()));
        }
    } else {
        LogHelper::writeInLog(QStringLiteral("The token update's answer cannot be read: ") + answer.error().message);
    }
    QSet<QString> rekeyed;
    for (const auto& item : items) {
        if (item.pairingType == kEncryptionPairing && item.username && !unaffected.contains(*item.username))
            rekeyed.insert(*item.username);
    }

    const QString deviceKeyText = QString::fromLatin1(deviceKey.toBase64());
    for (auto entry : entries) {
        if (isType(entry, "sso")) {
            if (!entry.account || !rekeyed.contains(*entry.account))
                continue;
            auto encrypted = encryptUnderSpaceKey(deviceKeyText, *spaceKey);
            if (!encrypted)
                co_return encrypted.error();
            entry.deviceKey = *encrypted;
        } else if (isType(entry, "totp")) {
            auto encrypted = encryptUnderSpaceKey(*newToken, *spaceKey);
            if (!encrypted)
                co_return encrypted.error();
            entry.token = *encrypted;
        } else {
            continue;
        }
        bool saved = false;
        if (context.updateAuthenticatorEntry)
            saved = co_await context.updateAuthenticatorEntry(entry);
        else
            saved = context.database.updateLocalEntry(entry).valueOr(false);
        if (!saved)
            LogHelper::writeInLog(QStringLiteral("Cannot save a paired entry after the token update"));
    }
    const auto written = context.secureStorage().write(kDeviceKey, deviceKeyText);
    if (!written)
        co_return written.error();
    co_return PushTokenUpdate{true, sent->bodyText()};
}

} // namespace korvane
