// Writes keys into the secure store or the preferences of a folder from a second process:
//   korvane-test-store_writer secure|plain <folder> <prefix> <count>
#include "storage/KorvaneSecureStorage.h"
#include "storage/PreferenceService.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5)
        return 2;
    const QString folder = args[2];
    const QString prefix = args[3];
    const int count = args[4].toInt();
    const korvane::PreferenceService preferences(folder);
    for (int i = 0; i < count; ++i) {
        const QString key = prefix + QString::number(i);
        const bool ok = args[1] == QLatin1String("secure")
            ? preferences.secureStorage().write(key, QString(QStringLiteral("value-") + key)).ok()
            : preferences.setValue(key, QString(QStringLiteral("value-") + key));
        if (!ok)
            return 1;
    }
    return 0;
}
