#include "support/TestMain.h"

#include "net/crypto/CryptoUtils.h"
#include <QFileInfo>

#include <QCoreApplication>
#include <QDir>

namespace korvane::test {

namespace {
const QList<QByteArray> kVariables = {"HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME",
                                      "XDG_STATE_HOME", "XDG_RUNTIME_DIR", "TMPDIR"};
}

IsolatedHome::IsolatedHome()
{
    for (const auto& name : kVariables)
        m_previous.insert(name, qgetenv(name.constData()));
    const QString root = m_dir.path();
    const auto set = [&](const char* name, const QString& sub) {
        const QString path = root + QLatin1Char('/') + sub;
        QDir().mkpath(path);
        qputenv(name, path.toUtf8());
    };
    set("HOME", QStringLiteral("home"));
    set("XDG_DATA_HOME", QStringLiteral("home/.local/share"));
    set("XDG_CACHE_HOME", QStringLiteral("home/.cache"));
    set("XDG_CONFIG_HOME", QStringLiteral("home/.config"));
    set("XDG_STATE_HOME", QStringLiteral("home/.local/state"));
    set("XDG_RUNTIME_DIR", QStringLiteral("runtime"));
    QFile::setPermissions(root + QStringLiteral("/runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    set("TMPDIR", QStringLiteral("tmp"));
}

IsolatedHome::~IsolatedHome()
{
    for (auto it = m_previous.cbegin(); it != m_previous.cend(); ++it) {
        if (it.value().isEmpty())
            qunsetenv(it.key().constData());
        else
            qputenv(it.key().constData(), it.value());
    }
}

void prepareProcess()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("KORVANE_NO_KEYRING", "1");
}

void setupApplication()
{
    // Test executables live in <build>/tests; paths given to tests are relative to <build>.
    QDir::setCurrent(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
    QCoreApplication::setApplicationName(QStringLiteral("Korvane"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KORVANE_VERSION));
    // The program finds the crypto library beside itself (bin/); tests live in tests/.
    if (qEnvironmentVariableIsEmpty(CryptoUtils::libraryEnvironmentVariable))
        qputenv(CryptoUtils::libraryEnvironmentVariable,
                QFileInfo(QStringLiteral("bin/") + CryptoUtils::nativeLibraryFileName()).absoluteFilePath().toUtf8());
}

} // namespace korvane::test
