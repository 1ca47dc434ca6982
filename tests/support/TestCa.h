#pragma once
// A certificate authority made for one test run, and a server certificate it signed for the
// local peer (127.0.0.1 and localhost), written as PEM files into a folder.
#include "core/Result.h"

#include <QList>
#include <QSslCertificate>
#include <QString>

namespace korvane::test {

class TestCa {
public:
    /// Makes the CA (common name `name`) and the server certificate and writes "ca.pem",
    /// "server.pem" and "server.key" into `folder` (created when missing).
    static Result<TestCa> create(const QString& folder, const QString& name = QStringLiteral("Korvane Test CA"));

    QString folder() const { return m_folder; }
    QString caFile() const;
    QString serverCertFile() const;
    QString serverKeyFile() const;
    QList<QSslCertificate> caCertificates() const { return m_caCertificates; }

private:
    QString m_folder;
    QList<QSslCertificate> m_caCertificates;
};

} // namespace korvane::test
