#pragma once
// The one entry point of every view that shows a person, a group or a vault as a circle: it picks
// the server spaces' avatar while a server space is current, the cloud spaces' avatar otherwise,
// and hands it what the run knows (the avatar service's host, the signed-in users, the pictures).
#include "state/AvatarLook.h"

class QWidget;

namespace korvane {

class AvatarView;
class Services;

class AvatarService {
public:
    /// A PelmAvatar while the current space is a server space, else a BusinessAvatar.
    static AvatarView* getAvatarCircle(Services& services, const AvatarArgs& args = {}, QWidget* parent = nullptr);
    /// What the avatars read from the run.
    static AvatarContext context(Services& services);
};

} // namespace korvane
