#pragma once
// Whether the computer is connected, from the system's network information (NetworkManager
// through QNetworkInformation), and a signal when that changes. The registry holds the program's
// one instance; tests replace its source there.
#include "core/EnumTable.h"

#include <QObject>
#include <functional>

namespace korvane {

#define KORVANE_CONNECTIVITY_RESULT(X) X(wifi, 0) X(mobile, 1) X(ethernet, 2) X(vpn, 3) X(other, 4) X(none, 5)
KORVANE_ENUM(ConnectivityResult, KORVANE_CONNECTIVITY_RESULT)

class ConnectivityService : public QObject {
    Q_OBJECT
public:
    explicit ConnectivityService(QObject* parent = nullptr);

    /// The connection the system reports now.
    ConnectivityResult checkConnectivity() const;
    /// True for any connection that reaches a network: Wi-Fi, mobile, a cable, a VPN or
    /// another kind (a server on the local network is reachable over any of them). A system
    /// that cannot tell counts as connected.
    bool hasConnectivity() const;
    static bool isConnected(ConnectivityResult result) { return result != ConnectivityResult::none; }

    /// Tests replace the system's answer; a change is announced like one from the system.
    void setSourceForTesting(std::function<ConnectivityResult()> source);
    void announceForTesting();

Q_SIGNALS:
    void connectivityChanged(korvane::ConnectivityResult result);

private:
    std::function<ConnectivityResult()> m_source;
};

} // namespace korvane
