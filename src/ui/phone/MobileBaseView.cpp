#include "ui/phone/MobileBaseView.h"

#include "core/AppLocalizations.h"
#include "state/Services.h"
#include "ui/ViewFactory.h"
#include "ui/phone/PageLayout.h"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace korvane {

MobileBaseView::MobileBaseView(Services& services, BaseViewRequest request, MobileBaseViewOptions options, QWidget* parent)
    : QWidget(parent), m_services(services), m_request(std::move(request)), m_reload(options.reload)
{
    setObjectName(QStringLiteral("MobileBaseView"));
    // The app is up (and unlocked, or about to show its lock screen).
    services.applicationNotifier().complete();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (options.forbiddenView) {
        m_current = options.forbiddenView;
    } else if (ViewFactory::hasView(m_request.applicationType, LayoutKind::Phone)) {
        ViewContext context{&services, LayoutKind::Phone, m_request, {}};
        const ViewKind kind = ViewFactory::kindFor(m_request.applicationType);
        QWidget* shell = ViewFactory::create(kind, context);
        PageLayoutOptions page;
        page.title = tr_(ViewFactory::titleKey(kind));
        m_current = new PageLayout(shell, page);
    }
    if (m_current)
        layout->addWidget(m_current);
    // Connectivity into the offline notifier - slot (offline notifier).

    if (m_request.showLock) {
        m_request.showLock = false;
        QPointer<MobileBaseView> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self && self->m_services.navigator() && self->m_services.navigator()->hasCurrent())
                self->m_services.navigator()->pushLockScreen({});
        });
    }
}

} // namespace korvane
