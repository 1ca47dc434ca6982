#include "ui/kit/AvatarService.h"

#include "services/AppService.h"
#include "services/AvatarPictures.h"
#include "state/PelmUserModel.h"
#include "state/Services.h"
#include "state/UserModel.h"
#include "storage/AppEnv.h"
#include "ui/kit/AvatarView.h"

namespace korvane {

AvatarContext AvatarService::context(Services& services)
{
    AvatarContext context;
    context.avatarHost = services.env().value(QString::fromLatin1(AvatarPictures::kHostSetting));
    if (const auto& user = services.userModel().currentUser())
        context.cloudUserCanAccessOffline = user->canAccessOffline.value_or(false);
    if (services.appService().isPelm)
        context.serverUser = services.pelmUserModel().currentUserEntity();
    return context;
}

AvatarView* AvatarService::getAvatarCircle(Services& services, const AvatarArgs& args, QWidget* parent)
{
    const AvatarContext run = context(services);
    if (services.appService().isPelm)
        return new PelmAvatar(services.theme(), args, run, &services.avatarPictures(), parent);
    return new BusinessAvatar(services.theme(), args, run, &services.avatarPictures(), parent);
}

} // namespace korvane
