#pragma once
// What an avatar shows, worked out without widgets: the avatar views of the kit draw an
// AvatarLook and hold nothing else. One entry point per view kind (the cloud spaces' avatar and
// the server spaces' avatar) takes the thing shown, the view's arguments and the little it needs
// to know about the run (AvatarContext), and answers a blank circle, the initials of a name, an
// icon, the service user's icon or a picture with the view shown while it loads and when it fails.
#include "records/cloud/User.h"
#include "records/cloud/Vault.h"
#include "records/server/PelmVault.h"
#include "records/server/ServerUser.h"
#include "state/IconGlyph.h"

#include <QString>
#include <QUrl>
#include <optional>
#include <variant>

namespace korvane {

/// The things an avatar can show; anything else shows as an empty initials circle.
using AvatarEntity = std::variant<std::monostate, QString, records::Vault, records::Group, records::User,
                                  records::AwaitingUser, records::AuthenticatedUser, records::PelmVault,
                                  records::PelmAccountInfoEntity, records::UserProfileEntity,
                                  records::PelmUserListItem>;

/// The avatar views' arguments, with their defaults.
struct AvatarArgs {
    std::optional<QString> avatarCircleValue;
    AvatarEntity avatarEntity;
    bool enabled = true;
    double fontSize = 12; // the cloud view's initials; the server view uses size / 2
    bool isGravatar = false;
    bool isSystemVault = false; // the server view only
    bool isUserVault = false;
    double radius = 20; // the initials circle's radius plus 4
    bool showBadge = false;
    bool showTooltip = false;
    double size = 32;
};

/// What the views read from the run.
struct AvatarContext {
    /// The avatar service's host; empty: no picture is asked for by e-mail address.
    QString avatarHost;
    /// The signed-in cloud user may keep vaults offline.
    bool cloudUserCanAccessOffline = false;
    /// The id of the organisation's creator (its owner); empty when unknown.
    QString organisationOwnerId;
    /// The signed-in server user of the current server space, when known.
    std::optional<records::UserEntity> serverUser;
    /// The desktop navigation is in its slim form: badges carry no tooltip.
    bool slimMenu = false;
};

enum class AvatarKind {
    Blank,       // a black circle without text
    Initials,    // a circle in the name's avatar colour with its initials
    Icon,        // an icon of the program's font in the theme's text colour
    ServiceUser, // the service user's icon on its fixed light blue
    Picture,     // a fetched picture
};

/// The small mark at a corner of the avatar.
struct AvatarBadge {
    enum class Place {
        Corner,     // bottom-right of a box 1.2 times the avatar's size
        PictureTop, // a black circle at the picture's top end
    };
    Place place = Place::Corner;
    /// The icon; none leaves the badge empty.
    std::optional<IconGlyph> icon;
    /// The translated tooltip; empty for none.
    QString tooltip;
};

/// The initials circle shown in place of a picture.
struct AvatarInitials {
    QString name;
    /// 0: the default text size.
    double fontSize = 0;
};

struct AvatarLook {
    AvatarKind kind = AvatarKind::Blank;
    AvatarInitials initials;  // Initials: what is shown; Picture: the error view
    char32_t icon = 0;        // Icon, ServiceUser
    std::optional<QUrl> pictureAddress;
    double pictureCorner = 0; // the picture's clip corner radius
    /// While the picture loads: a progress ring (true) or the initials of `placeholder`.
    bool progressPlaceholder = false;
    AvatarInitials placeholder;
    std::optional<AvatarBadge> badge;
    QString tooltip; // translated; empty for none
    double size = 32;
    double circleRadius = 16;
    bool enabled = true;
};

namespace AvatarRules {

/// The initials of a name: its first two parts split at single blanks, the first character of
/// each non-empty part in upper case, joined.
QString initials(const QString& name);

/// The code points the avatars draw.
inline constexpr char32_t kPrivateVaultIcon = 60185;
inline constexpr char32_t kSystemVaultIcon = 60927;
inline constexpr char32_t kOrganisationGroupIcon = 60842;
inline constexpr char32_t kEveryoneGroupIcon = 60802;
inline constexpr char32_t kGroupIcon = 60759;
inline constexpr char32_t kServiceUserIcon = 60664;
inline constexpr char32_t kAdministratorIcon = 60892;
inline constexpr char32_t kOwnerIcon = 60904;
inline constexpr char32_t kOfflineIcon = 983392; // of the community icon font
inline constexpr QRgb kServiceUserBackground = 0xFFBCDFFF;
inline constexpr int kServiceUserType = 2;

/// A cloud user's role: the owner (the organisation's creator) before the administrator.
struct Role {
    char32_t icon = 0;
    QString key;
};
std::optional<Role> cloudRole(const records::User& user, const QString& organisationOwnerId);

AvatarLook business(const AvatarArgs& args, const AvatarContext& context);
AvatarLook server(const AvatarArgs& args, const AvatarContext& context);

} // namespace AvatarRules

} // namespace korvane
