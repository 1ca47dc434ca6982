#pragma once
// Pairing this device with the identity service for push approvals: the multi-factor pairing
// (the service learns the device's push-messaging token under a pairing code) and the
// single-sign-on pairing (a new key pair whose private key the service keeps, encrypted under
// this device's key).
#include "core/Result.h"

#include <QByteArray>
#include <QCoroTask>
#include <QUrlQuery>
#include <QString>
#include <functional>

namespace korvane {

class NetContext;

class OidcService {
public:
    static constexpr int kDeviceKeyBytes = 128;
    static inline const QString kPairingError = QStringLiteral("Error in the process..");

    explicit OidcService(NetContext& context) : m_context(context) {}

    /// Multi-factor pairing with the configured identity service; true on status 200.
    QCoro::Task<Result<bool>> pairDevice(QString code);
    /// Multi-factor pairing from a scanned link ".../<x>/<code>". Only a link naming the
    /// configured identity service's host is followed: the device's push token goes nowhere else.
    /// On failure `showErrorDialog` gets the message. An error (nothing sent, no dialog) when the
    /// link has no second path segment.
    QCoro::Task<Result<void>> pairDeviceWithUrl(QString link, std::function<void(const QString&)> showErrorDialog);
    /// Single-sign-on pairing with the code in the link's "authn_code"; true on status 200.
    QCoro::Task<Result<bool>> pairDeviceSsoWithUrl(QString link);
    /// The device key: the stored one, or 128 new random bytes stored first.
    Result<QByteArray> generateDeviceKey();

private:
    QCoro::Task<Result<int>> postPairing(QString host, QString code);
    NetContext& m_context;
};

} // namespace korvane
