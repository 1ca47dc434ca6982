#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QUrl>

namespace korvane {

namespace {
const QString kLinkScheme = QStringLiteral("korvane");

bool isLink(const QString& argument)
{
    return QUrl(argument).scheme().compare(kLinkScheme, Qt::CaseInsensitive) == 0;
}
} // namespace

CommandLine CommandLine::parse(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Korvane keeps your authenticator codes and your cloud and server vaults in one window.\n"
                       "Only one Korvane runs at a time: starting it again brings the running one to the front."));
    // Our own help and version options: Qt's would also offer --help-all, which only its
    // process() (leaving through exit()) answers.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Shows these options and leaves."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, QStringLiteral("Shows the version and leaves."));
    const QCommandLineOption phone(QStringLiteral("phone"), QStringLiteral("Shows the phone layout (small touch screens)."));
    parser.addOptions({help, version, phone});
    parser.addPositionalArgument(QStringLiteral("link"),
                                 QStringLiteral("A korvane: link to open. It is handed to the running Korvane, which comes to "
                                                "the front; Korvane starts when none runs."),
                                 QStringLiteral("[link]"));

    CommandLine line;
    const auto fail = [&line](const QString& why) {
        line.exitCode = 1;
        line.output = why + QStringLiteral("\nTry 'korvane --help' for the options.\n");
        return line;
    };
    if (!parser.parse(arguments))
        return fail(parser.errorText());
    if (parser.isSet(help)) {
        line.exitCode = 0;
        line.output = parser.helpText();
        return line;
    }
    if (parser.isSet(version)) {
        line.exitCode = 0;
        line.output = QCoreApplication::applicationName() + QLatin1Char(' ') + QCoreApplication::applicationVersion() + QLatin1Char('\n');
        return line;
    }
    for (const QString& argument : parser.positionalArguments()) {
        if (!isLink(argument))
            return fail(QStringLiteral("Not a korvane: link: %1").arg(argument));
        line.links.append(argument);
    }
    if (parser.isSet(phone))
        line.layout = LayoutKind::Phone;
    return line;
}

} // namespace korvane
