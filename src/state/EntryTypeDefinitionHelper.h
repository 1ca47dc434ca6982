#pragma once
// The display names of entry kinds. The general form names the type line of entry windows, the
// copy/move selector and the tray's entry view; the category form names the phone's categories
// and also tells API keys and one-time passwords apart from other credentials.
#include <QString>
#include <optional>

namespace korvane {

class AppLocalizations;

namespace records {
enum class ConnectionType : int;
enum class CredentialResolverConnectionType : int;
enum class DataEntryConnectionType : int;
} // namespace records

struct EntryTypeDefinitionHelper {
    /// The general form's name of a kind (and, for data entries, of their data-entry type).
    static QString translateConnectionType(records::ConnectionType type, const AppLocalizations& localizations,
                                           std::optional<records::DataEntryConnectionType> dataEntryType = std::nullopt);
    /// The category form's name: credentials by their credential kind, web browsers as websites.
    static QString translateConnectionType(records::ConnectionType type, const AppLocalizations& localizations,
                                           std::optional<records::CredentialResolverConnectionType> credentialType,
                                           std::optional<records::DataEntryConnectionType> subType);

    /// The key the general form translates; for a kind named by lookup, the key found in the
    /// current language, or the bare member name when there is none.
    static QString generalKey(records::ConnectionType type, const AppLocalizations& localizations,
                              std::optional<records::DataEntryConnectionType> dataEntryType = std::nullopt);
    static QString categoryKey(records::ConnectionType type, const AppLocalizations& localizations,
                               std::optional<records::CredentialResolverConnectionType> credentialType,
                               std::optional<records::DataEntryConnectionType> subType);
};

} // namespace korvane
