#pragma once
// Helpers of the spaces that show pages.
#include <QString>
#include <functional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace korvane {

class Navigator;
namespace records {
struct PelmApplication;
}

namespace SpaceHelper {

/// Makes the page that signs a server space in again for the given server address; the page
/// answers true through Navigator::popWith once the space is signed in. The phone shell supplies it.
using ReconnectPageFactory = std::function<QWidget*(const QString& serverUrl)>;

/// Pushes the reconnect page for the space's server and waits for it to close. When it closes
/// with true, `reconnected` runs and is waited for; any other answer (none included: the page
/// was left by going back) ends here. True when the space was reconnected.
QCoro::Task<bool> reconnectPelm(Navigator& navigator, ReconnectPageFactory factory, records::PelmApplication space,
                                std::function<QCoro::Task<void>()> reconnected);

} // namespace SpaceHelper
} // namespace korvane
