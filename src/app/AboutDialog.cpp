#include "app/AboutDialog.h"

#include "app/HelpLinks.h"

#include "core/AppLocalizations.h"
#include "state/AppUtils.h"
#include "ui/desktop/DesktopWindowFrame.h"
#include "ui/kit/Dialogs.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QVersionNumber>

namespace korvane {

void showAboutDialog(QWidget* parent, const AppEnv& env)
{
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    auto* logo = new QLabel(content);
    logo->setPixmap(renderSvg(QStringLiteral(":/images/korvane_logo.svg"), QSize(175, 175), content->devicePixelRatioF()));
    row->addWidget(logo);
    auto* column = new QVBoxLayout;
    auto* name = new QLabel(QStringLiteral("Korvane"), content);
    name->setStyleSheet(QStringLiteral("font-size: 28px;"));
    // The version read as a semantic version and printed in its canonical form.
    const QString version = QVersionNumber::fromString(QCoreApplication::applicationVersion()).normalized().toString();
    auto* versionLabel = new QLabel(version.isEmpty() ? QCoreApplication::applicationVersion() : version, content);
    versionLabel->setObjectName(QStringLiteral("AboutVersion"));
    versionLabel->setStyleSheet(QStringLiteral("font-size: 14px;"));
    auto* rights = new QLabel(tr_(QStringLiteral("lblAllRightsReserved")), content);
    rights->setObjectName(QStringLiteral("PlaceholderText"));
    auto* forum = new QLabel(QStringLiteral("<a href=\"forum\">Varnholt Forum</a>"), content);
    forum->setObjectName(QStringLiteral("Link"));
    forum->setCursor(Qt::PointingHandCursor);
    const QString forumUrl = helpPageUrl(env, FrameCommand::Forum);
    QObject::connect(forum, &QLabel::linkActivated, forum, [forumUrl] { AppUtils::openUrl(forumUrl); });
    column->addWidget(name);
    column->addWidget(versionLabel);
    column->addWidget(rights);
    column->addWidget(forum);
    column->addStretch();
    row->addLayout(column, 1);

    Dialogs::FormOptions options;
    options.size = QSize(550, 285);
    options.showClose = true;
    Dialogs::showForm(parent, tr_(QStringLiteral("lblAboutKorvane")), content, options);
}

} // namespace korvane
