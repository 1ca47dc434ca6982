#include "net/OidcService.h"

#include "net/NetContext.h"
#include "net/crypto/CryptoUtils.h"
#include "records/cloud/DevicePairing.h"
#include "records/cloud/KeyPair.h"
#include "storage/KorvaneSecureStorage.h"
#include "storage/LogHelper.h"
#include "storage/PreferenceService.h"

namespace korvane {

namespace {

const QString kDeviceKey = QStringLiteral("deviceKey");

QString deviceToken(const PreferenceService& preferences)
{
    const QJsonValue value = preferences.plainValue(QStringLiteral("deviceToken"));
    return value.isString() ? value.toString() : QString();
}

void logPairingStatus(int status)
{
    LogHelper::writeInLog(QStringLiteral("Error in process to pair device. Code: ") + QString::number(status));
}

QString hostOf(const QString& authority)
{
    QUrl url;
    url.setAuthority(authority);
    return url.host();
}

} // namespace

QCoro::Task<Result<int>> OidcService::postPairing(QString host, QString code)
{
    records::DevicePairing body;
    body.deviceToken = deviceToken(m_context.preferences);
    body.korvaneVersion = NetContext::appVersion();
    HttpRequest request{"POST", NetContext::httpsUrl(host, QStringLiteral("/api/v1/rht/pair/") + code), {}, body.toJson()};
    const Result<HttpAnswer> sent = co_await m_context.transport.send(std::move(request), m_context.clientTimeout);
    if (!sent)
        co_return sent.error();
    co_return sent->status;
}

QCoro::Task<Result<bool>> OidcService::pairDevice(QString code)
{
    const Result<int> status = co_await postPairing(m_context.configuredIdentityHost(), std::move(code));
    if (!status)
        co_return status.error();
    if (*status == 200)
        co_return true;
    logPairingStatus(*status);
    co_return false;
}

QCoro::Task<Result<void>> OidcService::pairDeviceWithUrl(QString link, std::function<void(const QString&)> showErrorDialog)
{
    const QUrl url(link, QUrl::StrictMode);
    const QStringList segments = url.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (!url.isValid() || segments.size() < 2)
        co_return Error{QStringLiteral("The pairing link has no pairing code")};
    const QString identity = m_context.configuredIdentityHost();
    if (identity.isEmpty() || url.host().compare(hostOf(identity), Qt::CaseInsensitive) != 0) {
        LogHelper::writeInLog(QStringLiteral("Pairing link refused: it does not name the identity service"));
        if (showErrorDialog)
            showErrorDialog(kPairingError);
        co_return Result<void>::success();
    }
    const Result<int> status = co_await postPairing(identity, segments.at(1));
    if (!status)
        co_return status.error();
    if (*status != 200) {
        logPairingStatus(*status);
        if (showErrorDialog)
            showErrorDialog(kPairingError);
    }
    co_return Result<void>::success();
}

Result<QByteArray> OidcService::generateDeviceKey()
{
    const auto stored = m_context.secureStorage().read(kDeviceKey);
    if (!stored)
        return stored.error();
    if (stored->has_value() && !(*stored)->isEmpty()) {
        auto decoded = CryptoUtils::decodeBase64(**stored);
        if (!decoded)
            return Error{QStringLiteral("The stored device key is not Base64")};
        return decoded;
    }
    auto key = CryptoUtils::generateKey(kDeviceKeyBytes);
    if (!key)
        return key.error();
    const auto written = m_context.secureStorage().write(kDeviceKey, QString::fromLatin1(key->toBase64()));
    if (!written)
        return written.error();
    return key;
}

QCoro::Task<Result<bool>> OidcService::pairDeviceSsoWithUrl(QString link)
{
    NetContext& context = m_context;
    const auto stored = context.secureStorage().read(kDeviceKey);
    if (!stored)
        co_return stored.error();
    LogHelper::writeInLog(QStringLiteral("Register SSO push."));
    QByteArray deviceKey;
    if (stored->has_value() && !(*stored)->isEmpty()) {
        LogHelper::writeInLog(QStringLiteral("SSO key exists. Using it"));
        auto decoded = CryptoUtils::decodeBase64(**stored);
        if (!decoded)
            co_return Error{QStringLiteral("The stored device key is not Base64")};
        deviceKey = *decoded;
    } else {
        LogHelper::writeInLog(QStringLiteral("SSO key is null, creating it.."));
        auto created = generateDeviceKey();
        if (!created)
            co_return created.error();
        deviceKey = *created;
    }
    context.preferences.setPlainValue(QStringLiteral("isPairingSso"), true);

    const QString host = context.configuredIdentityHost();
    const QString code = QUrlQuery(QUrl(link)).queryItemValue(QStringLiteral("authn_code"), QUrl::FullyDecoded);

    const auto pairText = CryptoUtils::generateKeyPair();
    if (!pairText)
        co_return pairText.error();
    const auto pair = records::KeyPairText::fromJson(pairText->toUtf8());
    if (!pair || pair->privateKey.isEmpty())
        co_return Error{QStringLiteral("No key pair could be made")};
    const auto privateKey = CryptoUtils::decodeBase64(CryptoUtils::addPaddingToBase64String(pair->privateKey));
    if (!privateKey)
        co_return privateKey.error();
    const auto encrypted = CryptoUtils::encryptDataBytes(*privateKey, deviceKey);
    if (!encrypted)
        co_return encrypted.error();
    if (!encrypted->has_value())
        co_return Error{QStringLiteral("The private key could not be encrypted")};

    records::SsoDevicePairing body;
    body.pubkey = pair->publicKey;
    body.encryptedPrivateKey = CryptoUtils::removeBase64Padding(CryptoUtils::base64UrlSafeEncode(**encrypted));
    body.deviceToken = deviceToken(context.preferences);
    body.korvaneVersion = NetContext::appVersion();

    HttpRequest request{"POST",
                        NetContext::httpsUrl(host, QStringLiteral("/auth-encryption-context/authenticator-context"),
                                             {{QStringLiteral("authn_code"), code}}),
                        {{QStringLiteral("Content-Type"), QStringLiteral("application/json")}},
                        body.toJson()};
    const Result<HttpAnswer> sent = co_await context.transport.send(std::move(request), context.clientTimeout);
    if (!sent)
        co_return sent.error();
    if (sent->status == 200)
        co_return true;
    logPairingStatus(sent->status);
    co_return false;
}

} // namespace korvane
