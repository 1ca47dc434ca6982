#include "support/TestCa.h"

#include <QDir>
#include <QFile>

#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <utility>
#include <vector>

namespace korvane::test {

namespace {

template <typename T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using CertPtr = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using BioPtr = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;

Error openSslError(const QString& what)
{
    QString details;
    while (const unsigned long code = ERR_get_error()) {
        char buffer[256];
        ERR_error_string_n(code, buffer, sizeof buffer);
        details += QLatin1String(details.isEmpty() ? "" : "; ") + QString::fromLatin1(buffer);
    }
    return Error{what + QStringLiteral(": ") + (details.isEmpty() ? QStringLiteral("unknown error") : details)};
}

KeyPtr makeKey()
{
    // P-256 keys are made in microseconds, RSA keys in tens of milliseconds.
    return KeyPtr(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
}

/// A certificate for `key` named `commonName`, signed by `issuerKey` as `issuer` (self-signed when
/// `issuer` is null), valid from an hour ago for a week, with the given v3 extensions.
CertPtr makeCertificate(const QString& commonName, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuerKey,
                        const std::vector<std::pair<int, const char*>>& extensions)
{
    CertPtr cert(X509_new());
    if (!cert || X509_set_version(cert.get(), X509_VERSION_3) != 1)
        return {};
    std::unique_ptr<BIGNUM, Deleter<BIGNUM, BN_free>> serial(BN_new());
    if (!serial || BN_rand(serial.get(), 63, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) != 1
        || !BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(cert.get())))
        return {};
    if (!X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600)
        || !X509_gmtime_adj(X509_getm_notAfter(cert.get()), 7 * 24 * 3600) || X509_set_pubkey(cert.get(), key) != 1)
        return {};
    X509_NAME* subject = X509_get_subject_name(cert.get());
    const QByteArray cn = commonName.toUtf8();
    if (X509_NAME_add_entry_by_txt(subject, "O", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>("Korvane tests"), -1, -1, 0) != 1
        || X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(cn.constData()), -1, -1, 0) != 1)
        return {};
    if (X509_set_issuer_name(cert.get(), issuer ? X509_get_subject_name(issuer) : subject) != 1)
        return {};
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer ? issuer : cert.get(), cert.get(), nullptr, nullptr, 0);
    for (const auto& [nid, value] : extensions) {
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
        const bool added = extension && X509_add_ext(cert.get(), extension, -1) == 1;
        X509_EXTENSION_free(extension);
        if (!added)
            return {};
    }
    if (X509_sign(cert.get(), issuerKey, EVP_sha256()) <= 0)
        return {};
    return cert;
}

template <typename Write>
QByteArray pem(Write write)
{
    BioPtr bio(BIO_new(BIO_s_mem()));
    if (!bio || write(bio.get()) != 1)
        return {};
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio.get(), &data);
    return QByteArray(data, int(length));
}

Result<void> writeFile(const QString& path, const QByteArray& data, QFileDevice::Permissions permissions)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || !file.setPermissions(permissions)
        || file.write(data) != data.size() || !file.flush())
        return Error{QStringLiteral("Cannot write %1: %2").arg(path, file.errorString())};
    return Result<void>::success();
}

} // namespace

QString TestCa::caFile() const
{
    return m_folder + QStringLiteral("/ca.pem");
}

QString TestCa::serverCertFile() const
{
    return m_folder + QStringLiteral("/server.pem");
}

QString TestCa::serverKeyFile() const
{
    return m_folder + QStringLiteral("/server.key");
}

Result<TestCa> TestCa::create(const QString& folder, const QString& name)
{
    if (!QDir().mkpath(folder))
        return Error{QStringLiteral("Cannot create %1").arg(folder)};
    const KeyPtr caKey = makeKey();
    const KeyPtr serverKey = makeKey();
    if (!caKey || !serverKey)
        return openSslError(QStringLiteral("Cannot make a key"));
    const CertPtr caCert = makeCertificate(name, caKey.get(), nullptr, caKey.get(),
                                           {{NID_basic_constraints, "critical,CA:TRUE"},
                                            {NID_key_usage, "critical,keyCertSign,cRLSign"},
                                            {NID_subject_key_identifier, "hash"}});
    if (!caCert)
        return openSslError(QStringLiteral("Cannot make the CA certificate"));
    const CertPtr serverCert = makeCertificate(QStringLiteral("localhost"), serverKey.get(), caCert.get(), caKey.get(),
                                               {{NID_basic_constraints, "critical,CA:FALSE"},
                                                {NID_key_usage, "critical,digitalSignature,keyEncipherment"},
                                                {NID_ext_key_usage, "serverAuth"},
                                                {NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"},
                                                {NID_subject_key_identifier, "hash"},
                                                {NID_authority_key_identifier, "keyid:always"}});
    if (!serverCert)
        return openSslError(QStringLiteral("Cannot make the server certificate"));

    const QByteArray caPem = pem([&](BIO* bio) { return PEM_write_bio_X509(bio, caCert.get()); });
    const QByteArray serverPem = pem([&](BIO* bio) { return PEM_write_bio_X509(bio, serverCert.get()); });
    const QByteArray keyPem = pem([&](BIO* bio) {
        return PEM_write_bio_PrivateKey(bio, serverKey.get(), nullptr, nullptr, 0, nullptr, nullptr);
    });
    if (caPem.isEmpty() || serverPem.isEmpty() || keyPem.isEmpty())
        return openSslError(QStringLiteral("Cannot write the certificates as PEM"));

    TestCa ca;
    ca.m_folder = QDir(folder).absolutePath();
    const auto publicFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    for (const auto& [path, data, permissions] :
         {std::tuple{ca.caFile(), caPem, publicFile}, std::tuple{ca.serverCertFile(), serverPem, publicFile},
          std::tuple{ca.serverKeyFile(), keyPem, QFileDevice::ReadOwner | QFileDevice::WriteOwner}}) {
        if (auto written = writeFile(path, data, permissions); !written)
            return written.error();
    }
    ca.m_caCertificates = QSslCertificate::fromData(caPem, QSsl::Pem);
    return ca;
}

} // namespace korvane::test
