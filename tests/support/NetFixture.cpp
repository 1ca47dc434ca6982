#include "support/NetFixture.h"

#include "net/HttpTypes.h"
#include "net/crypto/CryptoUtils.h"
#include "storage/AppEnv.h"
#include "storage/LogHelper.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTest>
#include <QUrlQuery>

namespace korvane::test {

namespace {

QString base64Url(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString randomHex()
{
    return QString::number(QRandomGenerator::global()->generate64(), 16);
}

} // namespace

QString makeTestJwt(const QJsonObject& claims)
{
    return base64Url(R"({"alg":"none","typ":"JWT"})") + QLatin1Char('.')
        + base64Url(QJsonDocument(claims).toJson(QJsonDocument::Compact)) + QStringLiteral(".dGVzdA");
}

QString accessTokenExpiringIn(std::int64_t nowMillis, std::int64_t secondsLeft, const QString& email)
{
    return makeTestJwt({{QStringLiteral("typ"), QStringLiteral("access")},
                        {QStringLiteral("sub"), QStringLiteral("user-1")},
                        {QStringLiteral("email"), email},
                        {QStringLiteral("exp"), double(nowMillis / 1000 + secondsLeft)},
                        {QStringLiteral("sid"), QStringLiteral("test-session")}});
}

QString identityRefreshToken(const QString& email)
{
    return makeTestJwt({{QStringLiteral("typ"), QStringLiteral("refresh")},
                        {QStringLiteral("sub"), QStringLiteral("user-1")},
                        {QStringLiteral("email"), email},
                        {QStringLiteral("rexp"), double(QDateTime::currentSecsSinceEpoch() + 86400)},
                        {QStringLiteral("jti"), randomHex()},
                        {QStringLiteral("sid"), QStringLiteral("test-session")}});
}

QString serverRefreshToken()
{
    return makeTestJwt({{QStringLiteral("typ"), QStringLiteral("server-refresh")},
                        {QStringLiteral("sub"), QStringLiteral("server-user")},
                        {QStringLiteral("jti"), randomHex()}});
}

int closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}

QCoro::Task<Result<void>> FakeBrowser::open(QUrl url)
{
    opened.append(url);
    if (refuse)
        co_return Error{QStringLiteral("No browser")};
    if (onOpen)
        onOpen(url);
    co_return Result<void>::success();
}

NetFixture::NetFixture(PeerProcess& peer, Clock clock) : m_peer(peer), m_browser(std::make_shared<FakeBrowser>())
{
    const QString host = peerHost();
    m_env = AppEnv({{QStringLiteral("PROD_OIDC_URL"), host},
                    {QStringLiteral("DEV_OIDC_URL"), host},
                    {QStringLiteral("PROD_OIDC_CLIENT_ID"), QStringLiteral("korvane-desktop")},
                    {QStringLiteral("DEV_OIDC_CLIENT_ID"), QStringLiteral("korvane-desktop-dev")},
                    {QStringLiteral("OIDC_REDIRECT_URL"), QStringLiteral("https://") + host + QStringLiteral("/op/success")},
                    {QStringLiteral("PROD_PERSONAL_ORIGIN_SERVER"), host},
                    {QStringLiteral("DEV_PERSONAL_ORIGIN_SERVER"), host}});
    m_preferences = std::make_unique<PreferenceService>(m_dir.path());
    m_database = std::make_unique<AppDatabase>(m_dir.path(), &m_env);
    m_context = std::make_unique<NetContext>(*m_preferences, *m_database, m_env, std::move(clock));
    m_context->transport.setSslConfiguration(peer.sslConfiguration());
    m_context->browser = m_browser;
}

NetFixture::~NetFixture() = default;

QString NetFixture::peerHost() const
{
    return QStringLiteral("127.0.0.1:") + QString::number(m_peer.port());
}

records::BusinessApplication NetFixture::addBusinessSpace(const QString& id, const QString& url, bool select, const QString& email)
{
    records::BusinessApplication space;
    space.id = id;
    space.url = url;
    space.email = email;
    space.name = QStringLiteral("Organisation ") + id;
    space.type = QStringLiteral("Brimvale");
    space.userId = QStringLiteral("user-1");
    const auto created = m_database->createBusinessApplication(space);
    QTEST_ASSERT(created.ok());
    if (select)
        QTEST_ASSERT(m_database->setSelectedApplicationContext(id, url, space.userId, 2).ok());
    return space;
}

records::PersonalApplication NetFixture::addPersonalSpace(const QString& id, bool select)
{
    records::PersonalApplication space;
    space.id = id;
    space.email = QStringLiteral("user@korvane.test");
    space.userId = QStringLiteral("user-1");
    QTEST_ASSERT(m_database->createPersonalApplication(space).ok());
    if (select)
        QTEST_ASSERT(m_database->setSelectedApplicationContext(id, std::nullopt, space.userId, 1).ok());
    return space;
}

records::PelmApplication NetFixture::addServerSpace(const QString& id, const QString& serverUrl, bool select)
{
    records::PelmApplication space;
    space.id = id;
    space.serverUrl = serverUrl;
    space.serverVersion = QStringLiteral("9.1");
    space.userID = QStringLiteral("server-user-") + id;
    space.uid = QStringLiteral("uid-") + id;
    QTEST_ASSERT(m_database->createPelmApplication(space).ok());
    if (select)
        QTEST_ASSERT(m_database->setSelectedApplicationContext(id, serverUrl, space.userID, 3).ok());
    return space;
}

void NetFixture::storeRecord(const QString& id, const QJsonObject& record)
{
    const auto written = m_preferences->secureStorage().write(
        id, QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact)));
    QTEST_ASSERT(written.ok());
}

QJsonObject NetFixture::storedRecord(const QString& id) const
{
    const auto stored = m_preferences->secureStorage().read(id);
    if (!stored || !stored->has_value())
        return {};
    return QJsonDocument::fromJson((*stored)->toUtf8()).object();
}

QList<QJsonObject> NetFixture::requests(const QString& path)
{
    QList<QJsonObject> out;
    const auto all = m_peer.requests();
    if (!all)
        return out;
    for (const QJsonValue& value : *all) {
        const QJsonObject entry = value.toObject();
        if (path.isEmpty() || entry.value(QStringLiteral("path")).toString() == path)
            out.append(entry);
    }
    return out;
}

QList<QPair<QString, QString>> NetFixture::headersNamed(const QJsonObject& request, const QStringList& names)
{
    QList<QPair<QString, QString>> out;
    for (const QJsonValue& pair : request.value(QStringLiteral("headers")).toArray()) {
        const QString name = pair[0].toString();
        if (names.contains(name, Qt::CaseInsensitive))
            out.append({name, pair[1].toString()});
    }
    return out;
}

std::optional<QString> NetFixture::header(const QJsonObject& request, const QString& name)
{
    for (const QJsonValue& pair : request.value(QStringLiteral("headers")).toArray()) {
        if (pair[0].toString().compare(name, Qt::CaseInsensitive) == 0)
            return pair[1].toString();
    }
    return std::nullopt;
}

Result<void> NetFixture::decide(const QUrl& verificationPage, bool approve, const QString& username)
{
    const QString code = QUrlQuery(verificationPage).queryItemValue(QStringLiteral("user_code"));
    QList<QPair<QString, QString>> form = {{QStringLiteral("user_code"), code}};
    if (!username.isEmpty())
        form.append({QStringLiteral("username"), username});
    QNetworkAccessManager network;
    QNetworkRequest request(m_peer.url(approve ? QStringLiteral("/auth/device/approve") : QStringLiteral("/auth/device/deny")));
    request.setSslConfiguration(m_peer.sslConfiguration());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    const HttpResult result = waitForReply(network.post(request, formEncode(form)));
    if (result.status != 200)
        return Error{QStringLiteral("The peer did not take the decision: ") + QString::number(result.status)};
    return Result<void>::success();
}

Result<void> NetFixture::script(const QJsonObject& answer)
{
    const auto sent = m_peer.control("POST", QStringLiteral("/__peer/script"), QJsonDocument(answer).toJson(QJsonDocument::Compact));
    if (!sent)
        return sent.error();
    return Result<void>::success();
}

void NetFixture::useBuiltCryptoLibrary()
{
    const QString dir = QFileInfo(QStringLiteral(KORVANE_PEER_EXECUTABLE)).absolutePath();
    qputenv(CryptoUtils::libraryEnvironmentVariable, (dir + u'/' + CryptoUtils::nativeLibraryFileName()).toUtf8());
}

QString NetFixture::logText()
{
    return LogHelper::getContentOfLogFile().value_or(QString());
}

void NetFixture::clearLog()
{
    LogHelper::deleteLogFile();
}

} // namespace korvane::test
