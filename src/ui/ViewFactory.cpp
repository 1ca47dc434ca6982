#include "ui/ViewFactory.h"

#include "state/Services.h"
#include "ui/kit/PlaceholderPage.h"

namespace korvane::ViewFactory {

ViewKind kindFor(ApplicationType type)
{
    switch (type) {
    case ApplicationType::Authenticator:
        return ViewKind::Authenticator;
    case ApplicationType::Personal:
        return ViewKind::Personal;
    case ApplicationType::PasswordBrimvale:
        return ViewKind::Business;
    case ApplicationType::Pelm:
        return ViewKind::Pelm;
    case ApplicationType::Startup:
        return ViewKind::StartPage;
    case ApplicationType::Settings:
        return ViewKind::Settings;
    }
    return ViewKind::Authenticator;
}

bool hasView(ApplicationType type, LayoutKind layout)
{
    const int index = enumIndex(type);
    if (index < 0)
        return false;
    return !(layout == LayoutKind::Phone && type == ApplicationType::Settings);
}

QString titleKey(ViewKind kind)
{
    switch (kind) {
    case ViewKind::Authenticator:
        return QStringLiteral("lblSpaceAuthenticator");
    case ViewKind::Personal:
        return QStringLiteral("lblSpacePersonal");
    case ViewKind::Business:
        return QStringLiteral("lblSpaceBusiness");
    case ViewKind::Pelm:
        return QStringLiteral("lblSpacePelm");
    case ViewKind::StartPage:
        return QStringLiteral("lblStartPage");
    case ViewKind::Settings:
        return QStringLiteral("lblSettings");
    case ViewKind::LockScreen:
        return QStringLiteral("lblLockScreen");
    case ViewKind::SetupWizard:
        return QStringLiteral("lblKorvaneSetup");
    case ViewKind::QuickAccess:
        return QStringLiteral("lblQuickAccess");
    case ViewKind::PasswordGenerator:
        return QStringLiteral("lblPasswordGenerator");
    }
    return {};
}

QWidget* create(ViewKind kind, const ViewContext& context)
{
    // Every kind is still a placeholder; each case becomes its real view as it lands.
    auto* page = context.services ? new PlaceholderPage(titleKey(kind), context.services->theme()) : new PlaceholderPage(titleKey(kind));
    page->setProperty("viewKind", int(kind));
    page->setProperty("layoutKind", int(context.layout));
    return page;
}

QStringList placeholders()
{
    QStringList keys;
    for (ViewKind kind : {ViewKind::Authenticator, ViewKind::Personal, ViewKind::Business, ViewKind::Pelm, ViewKind::StartPage,
                          ViewKind::Settings, ViewKind::LockScreen, ViewKind::SetupWizard, ViewKind::QuickAccess,
                          ViewKind::PasswordGenerator})
        keys << titleKey(kind);
    return keys;
}

} // namespace korvane::ViewFactory
