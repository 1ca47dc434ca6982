#include "state/AvatarLook.h"

#include "core/AppLocalizations.h"
#include "services/AvatarPictures.h"

namespace korvane::AvatarRules {

namespace {

const QString kAllZeroId = QStringLiteral("00000000-0000-0000-0000-000000000000");
const QString kSystemVaultId = QStringLiteral("00000000-0000-0000-0000-000000910ba1");
const QString kOfflineKey = QStringLiteral("VaultDataForOfflineDownloaded");

// The parts of a look every entity shares.
AvatarLook base(const AvatarArgs& args)
{
    AvatarLook look;
    look.size = args.size;
    look.circleRadius = args.radius - 4;
    look.enabled = args.enabled;
    return look;
}

AvatarLook icon(const AvatarArgs& args, char32_t codePoint, const QString& tooltipKey = {})
{
    AvatarLook look = base(args);
    look.kind = AvatarKind::Icon;
    look.icon = codePoint;
    if (args.showTooltip && !tooltipKey.isEmpty())
        look.tooltip = tr_(tooltipKey);
    return look;
}

// The corner badge of an initials circle: present whenever asked for, empty without an icon.
std::optional<AvatarBadge> cornerBadge(const AvatarArgs& args, const AvatarContext& context, std::optional<IconGlyph> glyph,
                                       const QString& key)
{
    if (!args.showBadge)
        return std::nullopt;
    AvatarBadge badge;
    if (glyph) {
        glyph->size = args.size * 0.6;
        glyph->color = Qt::white;
        badge.icon = glyph;
    }
    if (!key.isEmpty() && !context.slimMenu)
        badge.tooltip = tr_(key);
    return badge;
}

AvatarLook initialsCircle(const AvatarArgs& args, const QString& name, double fontSize)
{
    AvatarLook look = base(args);
    look.kind = AvatarKind::Initials;
    look.initials = {name, fontSize};
    return look;
}

// A picture with the initials of `errorName` when it fails (and while it loads, unless a ring).
AvatarLook picture(const AvatarArgs& args, std::optional<QUrl> address, AvatarInitials error, bool ring, double corner)
{
    if (!address) {
        // Nothing to fetch (no service host, or no usable address): the error view at once.
        AvatarLook look = initialsCircle(args, error.name, error.fontSize);
        return look;
    }
    AvatarLook look = base(args);
    look.kind = AvatarKind::Picture;
    look.pictureAddress = std::move(address);
    look.pictureCorner = corner;
    look.initials = error;
    look.progressPlaceholder = ring;
    look.placeholder = error;
    return look;
}

IconGlyph offlineGlyph() { return IconGlyph{IconFont::MaterialCommunityIcons, kOfflineIcon, 0, {}}; }

AvatarLook businessUser(const AvatarArgs& args, const AvatarContext& context, const records::User& user)
{
    const QString name = user.name.value_or(QString());
    if (user.userType == std::optional<std::int64_t>(kServiceUserType)) {
        AvatarLook look = base(args);
        look.kind = AvatarKind::ServiceUser;
        look.icon = kServiceUserIcon;
        return look;
    }
    const std::optional<Role> role = cloudRole(user, context.organisationOwnerId);
    const QString gravatarUrl = user.gravatarUrl.value_or(QString());
    if (!gravatarUrl.isEmpty()) {
        AvatarLook look = picture(args, AvatarPictures::serverAddress(gravatarUrl), {name, 12}, true, 32);
        if (role) {
            // The black circle marks every role; its icon shows only when badges are asked for.
            AvatarBadge badge;
            badge.place = AvatarBadge::Place::PictureTop;
            if (args.showBadge)
                badge.icon = IconGlyph{IconFont::VarnholtIcons, role->icon, 13, Qt::white};
            look.badge = badge;
            if (args.showTooltip)
                look.tooltip = tr_(role->key) + QStringLiteral(" - ") + name;
        }
        return look;
    }
    AvatarLook look = initialsCircle(args, name, args.fontSize);
    look.badge = cornerBadge(args, context, role ? std::optional(IconGlyph{IconFont::VarnholtIcons, role->icon, 0, {}}) : std::nullopt,
                             role ? role->key : QString());
    return look;
}

// The server avatar's picture of a person: corner 32, a ring while loading, no tooltip.
AvatarLook serverPerson(const AvatarArgs& args, const std::optional<QUrl>& address, const QString& name)
{
    if (!address)
        return initialsCircle(args, name, args.size / 2);
    return picture(args, address, {name, args.size / 2}, true, 32);
}

QString textOf(const std::optional<QString>& text) { return text.value_or(QString()); }

} // namespace

QString initials(const QString& name)
{
    const QStringList parts = name.split(QLatin1Char(' '));
    QString result;
    for (int i = 0; i < std::min<qsizetype>(2, parts.size()); ++i) {
        if (parts[i].isEmpty())
            continue;
        // A character outside the basic plane is two code units: keep both.
        const qsizetype length = parts[i].at(0).isHighSurrogate() && parts[i].size() > 1 ? 2 : 1;
        result += parts[i].left(length).toUpper();
    }
    return result;
}

std::optional<Role> cloudRole(const records::User& user, const QString& organisationOwnerId)
{
    if (!organisationOwnerId.isEmpty() && user.id == organisationOwnerId)
        return Role{kOwnerIcon, QStringLiteral("lblOwner")};
    if (user.isAdministrator.value_or(false))
        return Role{kAdministratorIcon, QStringLiteral("gbAdmin")};
    return std::nullopt;
}

AvatarLook business(const AvatarArgs& args, const AvatarContext& context)
{
    const auto& entity = args.avatarEntity;
    if (std::holds_alternative<std::monostate>(entity))
        return base(args);
    if (const auto* text = std::get_if<QString>(&entity)) {
        if (!args.isGravatar) {
            AvatarLook look = initialsCircle(args, *text, args.fontSize);
            look.badge = cornerBadge(args, context, std::nullopt, {});
            return look;
        }
        return picture(args, AvatarPictures::addressFor(context.avatarHost, *text), {textOf(args.avatarCircleValue), 0}, false, args.size);
    }
    if (const auto* vault = std::get_if<records::Vault>(&entity)) {
        if (args.isUserVault)
            return icon(args, kPrivateVaultIcon);
        if (vault->id == kSystemVaultId)
            return icon(args, kSystemVaultIcon, QStringLiteral("gbSystemVault"));
        AvatarLook look = initialsCircle(args, vault->name, args.fontSize);
        const bool offline = context.cloudUserCanAccessOffline && vault->offlineEntriesLoaded;
        look.badge = cornerBadge(args, context, offline ? std::optional(offlineGlyph()) : std::nullopt, offline ? kOfflineKey : QString());
        return look;
    }
    if (const auto* group = std::get_if<records::Group>(&entity)) {
        if (group->isOrganizationMember.value_or(false))
            return icon(args, kOrganisationGroupIcon);
        return icon(args, group->id == kAllZeroId ? kEveryoneGroupIcon : kGroupIcon);
    }
    if (const auto* user = std::get_if<records::User>(&entity))
        return businessUser(args, context, *user);
    if (const auto* user = std::get_if<records::AwaitingUser>(&entity))
        return businessUser(args, context, *user);
    if (const auto* user = std::get_if<records::AuthenticatedUser>(&entity))
        return businessUser(args, context, *user);
    return initialsCircle(args, QString(), args.fontSize);
}

AvatarLook server(const AvatarArgs& args, const AvatarContext& context)
{
    const auto& entity = args.avatarEntity;
    const double fontSize = args.size / 2;
    if (std::holds_alternative<std::monostate>(entity))
        return base(args);
    if (const auto* text = std::get_if<QString>(&entity)) {
        if (args.isGravatar) {
            const QString shown = args.avatarCircleValue.value_or(*text);
            AvatarLook look = picture(args, AvatarPictures::addressFor(context.avatarHost, *text), {shown, fontSize}, false, args.size / 2);
            look.placeholder.fontSize = 0;
            return look;
        }
        AvatarLook look = initialsCircle(args, *text, fontSize);
        if (args.showTooltip)
            look.tooltip = *text;
        look.badge = cornerBadge(args, context, std::nullopt, {});
        return look;
    }
    if (const auto* vault = std::get_if<records::PelmVault>(&entity)) {
        if (args.isUserVault)
            return icon(args, kPrivateVaultIcon, QStringLiteral("lblPrivateVault"));
        if (args.isSystemVault)
            return icon(args, kSystemVaultIcon, QStringLiteral("gbSystemVault"));
        AvatarLook look = initialsCircle(args, vault->name, fontSize);
        if (args.showTooltip)
            look.tooltip = vault->name;
        const bool offline = vault->offlineEntriesLoaded && (!context.serverUser || !context.serverUser->forbidsOffline());
        look.badge = cornerBadge(args, context, offline ? std::optional(offlineGlyph()) : std::nullopt, offline ? kOfflineKey : QString());
        return look;
    }
    if (const auto* account = std::get_if<records::PelmAccountInfoEntity>(&entity)) {
        const QString url = textOf(account->gravatarUrl);
        const QString name = textOf(account->displayName);
        return url.isEmpty() ? initialsCircle(args, name, fontSize) : serverPerson(args, AvatarPictures::serverAddress(url), name);
    }
    if (const auto* profile = std::get_if<records::UserProfileEntity>(&entity)) {
        const QString url = textOf(profile->gravatarUrl);
        const QString name = profile->getNonNullName();
        return url.isEmpty() ? initialsCircle(args, name, fontSize) : serverPerson(args, AvatarPictures::serverAddress(url), name);
    }
    if (const auto* item = std::get_if<records::PelmUserListItem>(&entity)) {
        const QString email = textOf(item->gravatarEmail);
        const QString address = email.isEmpty() ? textOf(item->iconUrl) : email;
        const QString name = textOf(item->name);
        if (address.isEmpty())
            return initialsCircle(args, name, fontSize);
        // The list gives either a picture address or an e-mail address to look up.
        std::optional<QUrl> url = AvatarPictures::serverAddress(address);
        if (!url)
            url = AvatarPictures::addressFor(context.avatarHost, address);
        return serverPerson(args, url, name);
    }
    return initialsCircle(args, QString(), fontSize);
}

} // namespace korvane::AvatarRules
