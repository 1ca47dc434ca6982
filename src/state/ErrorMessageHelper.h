#pragma once
// Turns the failure of a request into the message its caller shows (the sign-in, reconnect and
// add-a-space views show it translated, in the error colour, for 10 seconds).
#include "core/Result.h"

namespace korvane {

/// What a failed request left behind, told apart by where it came from: error codes of the
/// transport and of record reading overlap, so the origin is part of the value.
struct RequestError {
    enum class Origin {
        Transport, ///< HttpTransport::send failed: the code is a TransportFailure
        Reading,   ///< the answer could not be read (a JSON text or a record)
        Text,      ///< a message made ready by the request code
    };
    Origin origin = Origin::Text;
    Error error;

    static RequestError transport(Error error) { return {Origin::Transport, std::move(error)}; }
    static RequestError reading(Error error) { return {Origin::Reading, std::move(error)}; }
    static RequestError text(QString message) { return {Origin::Text, Error{std::move(message)}}; }
};

namespace ErrorMessageHelper {

inline const QString kNoConnection = QStringLiteral("No Internet connection. Please check your connection and try again.");
inline const QString kProtocol = QStringLiteral("Couldn't find the data. Please try again later.");
inline const QString kBadFormat = QStringLiteral("Bad response format. Please contact support.");
inline const QString kSecureConnection = QStringLiteral("Secure connection failed. Please check your network settings.");
inline const QString kTimedOut = QStringLiteral("The server did not answer in time. Please try again later.");

/// The user's message for the failure. A certificate that could not be verified is also written
/// to the log with the system's own words.
QString httpError(const RequestError& error);

} // namespace ErrorMessageHelper
} // namespace korvane
