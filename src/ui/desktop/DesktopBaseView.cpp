#include "ui/desktop/DesktopBaseView.h"

#include "core/AppLocalizations.h"
#include "state/AppUtils.h"
#include "state/Services.h"
#include "state/Theme.h"
#include "services/AppService.h"
#include "services/OfflineNotifier.h"
#include "state/ApplicationNotifier.h"
#include "storage/PreferenceService.h"
#include "platform/ConnectivityService.h"
#include "state/ShellNavigator.h"
#include "ui/ViewFactory.h"
#include "ui/desktop/WindowButtons.h"
#include "ui/kit/Dialogs.h"

#include <QApplication>
#include <QTimer>
#include <QVBoxLayout>

#include <qcoro/qcorotask.h>

namespace korvane {

DesktopBaseView::DesktopBaseView(Services& services, BaseViewRequest request, QWidget* view, QWidget* parent)
    : QWidget(parent), m_services(services), m_request(std::move(request))
{
    setObjectName(QStringLiteral("DesktopBaseView"));
    // Spaces bar reload (the spaces bar controller) - slot.
    updatePersonalState();

    ViewContext context{&services, LayoutKind::Desktop, m_request, {}};
    m_view = view ? view : ViewFactory::create(ViewFactory::kindFor(m_request.applicationType), context);
    m_frame = new DesktopWindowFrame(m_view, services.theme(), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);

    connect(m_frame, &DesktopWindowFrame::command, this, &DesktopBaseView::frameCommand);
    WindowButtons* buttons = m_frame->windowButtons();
    connect(buttons, &WindowButtons::minimizeClicked, this, &DesktopBaseView::minimizeClicked);
    connect(buttons, &WindowButtons::maximizeClicked, this, &DesktopBaseView::maximizeClicked);
    connect(buttons, &WindowButtons::restoreClicked, this, &DesktopBaseView::restoreClicked);
    connect(buttons, &WindowButtons::closeClicked, this, &DesktopBaseView::closeClicked);

    // The buttons start from the stored maximised state and follow the application notifier.
    ApplicationNotifier& notifier = services.applicationNotifier();
    notifier.setWindowMaximized(services.preferences().plainValue(QStringLiteral("windowMaximized")).toBool(false));
    m_frame->setMaximized(notifier.windowMaximized());
    connect(&notifier, &ApplicationNotifier::changed, this, [this, &notifier] { m_frame->setMaximized(notifier.windowMaximized()); });

    // Offline: the stored forced-offline choice, then the network's changes unless forced.
    OfflineNotifier& offline = services.offlineNotifier();
    if (AppUtils::getOfflineOptions(services.preferences()).forceOffline && !offline.forceOffline())
        offline.setForceOffline(true);
    m_frame->setForceOffline(offline.forceOffline());
    connect(&offline, &OfflineNotifier::changed, this, [this, &offline] { m_frame->setForceOffline(offline.forceOffline()); });
    connect(&services.connectivity(), &ConnectivityService::connectivityChanged, this,
            [&offline](ConnectivityResult result) {
                if (offline.forceOffline())
                    return;
                offline.setIsOffline(!ConnectivityService::isConnected(result));
            });

    // The read-only badge needs the current space's record (spaces bar) - shown only for the
    // older Personal space once the spaces bar lands.
    m_frame->setReadOnlyBadgeVisible(false);

    if (m_request.showLock) {
        // Consumed once: a rebuild never pushes the lock screen again.
        m_request.showLock = false;
        QPointer<DesktopBaseView> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self && self->m_services.navigator() && self->m_services.navigator()->hasCurrent())
                self->m_services.navigator()->pushLockScreen({});
        });
    }
}

void DesktopBaseView::updatePersonalState()
{
    const bool personal = m_request.applicationType == ApplicationType::Personal;
    m_services.preferences().setValue(QStringLiteral("isPersonal"), personal);
    m_services.appService().isPersonalLegacy = personal;
}

void DesktopBaseView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_firstLayoutDone) {
        m_firstLayoutDone = true;
        QTimer::singleShot(0, this, &DesktopBaseView::afterFirstLayout);
    }
}

void DesktopBaseView::mousePressEvent(QMouseEvent* event)
{
    // A tap that no inner control takes removes the keyboard focus from the focused field.
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
    QWidget::mousePressEvent(event);
}

void DesktopBaseView::afterFirstLayout()
{
    // Spaces bar: the shown type - slot (spaces bar controller).
    if (m_services.preferences().plainValue(QStringLiteral("firstOpened")).toBool(false))
        showFirstRunWizard();
}

void DesktopBaseView::showFirstRunWizard()
{
    ViewContext context{&m_services, LayoutKind::Desktop, m_request, {}};
    QWidget* wizard = ViewFactory::create(ViewKind::SetupWizard, context);
    QPointer<DesktopBaseView> self(this);
    Services* services = &m_services;
    auto task = [](QPointer<DesktopBaseView> self, Services* services, QWidget* wizard) -> QCoro::Task<void> {
        Dialogs::FormOptions options;
        options.size = QSize(1000, 650);
        options.barrierDismissible = false;
        options.showClose = true;
        // The task is made before it is awaited: GCC 12 destroys the arguments of an awaited call twice.
        auto shown = Dialogs::showForm(self, tr_(QStringLiteral("lblKorvaneSetup")), wizard, std::move(options));
        co_await std::move(shown);
        // Every way out of the wizard clears the first-run flag.
        services->preferences().setPlainValue(QStringLiteral("firstOpened"), false);
    };
    task(self, services, wizard);
    m_wizard = Dialogs::openDialog(this);
}

} // namespace korvane
