#include "ui/phone/MobileBaseView.h"

#include "core/AppLocalizations.h"
#include "state/Services.h"
#include "services/OfflineNotifier.h"
#include "state/ApplicationNotifier.h"
#include "platform/ConnectivityService.h"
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
        m_forbidden = m_current;
        layout->addWidget(m_current);
    } else {
        makeShell(false);
    }

    // Connectivity into the offline notifier (it stays offline while forced); a change makes the
    // Business and server shells anew.
    OfflineNotifier& offline = services.offlineNotifier();
    connect(&services.connectivity(), &ConnectivityService::connectivityChanged, this, [this, &offline](ConnectivityResult result) {
        offline.setIsOffline(!ConnectivityService::isConnected(result));
        makeShell(true);
    });
    connect(&offline, &OfflineNotifier::changed, this, [this, &offline] {
        if (auto* page = qobject_cast<PageLayout*>(m_current))
            page->setOffline(offline.isOffline());
    });
    QTimer::singleShot(0, this, [&offline, &connectivity = services.connectivity()] {
        if (!connectivity.hasConnectivity())
            offline.setIsOffline(true);
    });

    if (m_request.showLock) {
        m_request.showLock = false;
        QPointer<MobileBaseView> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self && self->m_services.navigator() && self->m_services.navigator()->hasCurrent())
                self->m_services.navigator()->pushLockScreen({});
        });
    }
}

void MobileBaseView::makeShell(bool fresh)
{
    if (!ViewFactory::hasView(m_request.applicationType, LayoutKind::Phone))
        return; // the phone layout has no view for it: the current one stays
    const ViewKind kind = ViewFactory::kindFor(m_request.applicationType);
    // Only the Business and server shells are made anew on a connection change.
    if (fresh && m_current && kind != ViewKind::Business && kind != ViewKind::Pelm && m_current != m_forbidden)
        return;
    ViewContext context{&m_services, LayoutKind::Phone, m_request, {}};
    context.request.showLock = false;
    QWidget* shell = ViewFactory::create(kind, context);
    if (m_reload || fresh)
        shell->setProperty("reload", true);
    PageLayoutOptions page;
    page.title = tr_(ViewFactory::titleKey(kind));
    auto* next = new PageLayout(shell, page);
    next->setOffline(m_services.offlineNotifier().isOffline());
    if (m_current) {
        layout()->replaceWidget(m_current, next);
        m_current->deleteLater();
    } else {
        layout()->addWidget(next);
    }
    m_current = next;
}

} // namespace korvane
