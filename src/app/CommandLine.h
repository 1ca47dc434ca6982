#pragma once
// The main window's command line: --phone, --help, --version and korvane: links. Read before
// anything touches the stores, so asking for help, the version or a mistyped option never
// changes what the program keeps. The tray window's run has arguments of its own (see isTrayRun)
// and is not read here.
#include "ui/ViewFactory.h"

#include <QStringList>
#include <optional>

namespace korvane {

struct CommandLine {
    LayoutKind layout = LayoutKind::Desktop;
    /// korvane: links, handed to the running instance (which comes to the front).
    QStringList links;
    /// Set when the run ends here: 0 after --help or --version, 1 for a wrong command line.
    std::optional<int> exitCode;
    /// Printed before leaving: on standard output with exit code 0, else on standard error.
    QString output;

    /// `arguments` as QCoreApplication::arguments() gives them: the program first.
    static CommandLine parse(const QStringList& arguments);
};

} // namespace korvane
