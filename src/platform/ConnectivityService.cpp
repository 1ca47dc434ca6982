#include "platform/ConnectivityService.h"

#include <QNetworkInformation>

namespace korvane {

namespace {

ConnectivityResult systemConnectivity()
{
    QNetworkInformation* info = QNetworkInformation::instance();
    if (!info)
        return ConnectivityResult::other; // no backend: it cannot tell
    if (info->reachability() == QNetworkInformation::Reachability::Disconnected)
        return ConnectivityResult::none;
    switch (info->transportMedium()) {
    case QNetworkInformation::TransportMedium::WiFi:
        return ConnectivityResult::wifi;
    case QNetworkInformation::TransportMedium::Cellular:
        return ConnectivityResult::mobile;
    case QNetworkInformation::TransportMedium::Ethernet:
        return ConnectivityResult::ethernet;
    default:
        return ConnectivityResult::other;
    }
}

} // namespace

ConnectivityService::ConnectivityService(QObject* parent) : QObject(parent)
{
    m_source = systemConnectivity;
    if (QNetworkInformation::loadDefaultBackend() || QNetworkInformation::load(QNetworkInformation::Feature::Reachability)) {
        QNetworkInformation* info = QNetworkInformation::instance();
        const auto announce = [this] { Q_EMIT connectivityChanged(checkConnectivity()); };
        connect(info, &QNetworkInformation::reachabilityChanged, this, announce);
        connect(info, &QNetworkInformation::transportMediumChanged, this, announce);
    }
}

ConnectivityResult ConnectivityService::checkConnectivity() const { return m_source(); }

bool ConnectivityService::hasConnectivity() const { return isConnected(checkConnectivity()); }

void ConnectivityService::setSourceForTesting(std::function<ConnectivityResult()> source)
{
    m_source = source ? std::move(source) : std::function<ConnectivityResult()>(systemConnectivity);
}

void ConnectivityService::announceForTesting() { Q_EMIT connectivityChanged(checkConnectivity()); }

} // namespace korvane
