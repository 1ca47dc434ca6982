#pragma once
// The avatar views of lists, headers, drop-downs and dialogs: they draw an AvatarLook (worked out
// in state/AvatarLook) and keep nothing else but the picture they were given. A picture comes
// from AvatarPictures: from its disk cache when it holds the address, else fetched once; the
// initials or a progress ring stand in while it loads, and the error view when it fails.
// BusinessAvatar and PelmAvatar are the two kinds AvatarService::getAvatarCircle hands out.
#include "state/AvatarLook.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

namespace korvane {

class AvatarPictures;
class Theme;

class AvatarView : public QWidget {
    Q_OBJECT
public:
    enum class PictureState { None, Loading, Shown, Failed };

    /// `pictures` may be null: a picture is then shown as its error view.
    AvatarView(const Theme& theme, AvatarLook look, AvatarPictures* pictures, QWidget* parent = nullptr);

    const AvatarLook& look() const { return m_look; }
    PictureState pictureState() const { return m_pictureState; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void takePicture(const QByteArray& bytes);
    void paintInitials(QPainter& painter, const QRectF& box, const AvatarInitials& initials) const;
    void paintBadge(QPainter& painter) const;

    const Theme& m_theme;
    AvatarLook m_look;
    QPointer<AvatarPictures> m_pictures;
    QPixmap m_picture;
    PictureState m_pictureState = PictureState::None;
};

/// The avatar of the cloud spaces (Business, Personal, authenticator).
class BusinessAvatar : public AvatarView {
    Q_OBJECT
public:
    BusinessAvatar(const Theme& theme, const AvatarArgs& args, const AvatarContext& context, AvatarPictures* pictures,
                   QWidget* parent = nullptr)
        : AvatarView(theme, AvatarRules::business(args, context), pictures, parent)
    {
    }
};

/// The avatar of the server spaces.
class PelmAvatar : public AvatarView {
    Q_OBJECT
public:
    PelmAvatar(const Theme& theme, const AvatarArgs& args, const AvatarContext& context, AvatarPictures* pictures,
               QWidget* parent = nullptr)
        : AvatarView(theme, AvatarRules::server(args, context), pictures, parent)
    {
    }
};

} // namespace korvane
