#pragma once
// Which certificate authorities the program's TLS connections trust. Always the system CAs; a
// deployment or a test may add its own (a PEM file named by KORVANE_EXTRA_CA_FILE, or
// certificates given by code). Peer verification is always on: there is no way to turn it off.
#include "core/Result.h"

#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>

namespace korvane {

class TlsTrust {
public:
    static constexpr const char* kExtraCaFileVariable = "KORVANE_EXTRA_CA_FILE";

    /// The certificates in a PEM file; an error when the file cannot be read or holds none.
    static Result<QList<QSslCertificate>> readCaFile(const QString& path);

    /// The certificates in the file named by KORVANE_EXTRA_CA_FILE; empty when it is unset.
    static Result<QList<QSslCertificate>> environmentCertificates();

    /// TLS settings trusting the system CAs, the environment's extra CAs and `extraCas`, and
    /// verifying the peer. An unreadable extra CA file is logged and adds nothing, so the
    /// connection fails verification rather than trusting more than asked.
    static QSslConfiguration configuration(const QList<QSslCertificate>& extraCas = {});
};

} // namespace korvane
