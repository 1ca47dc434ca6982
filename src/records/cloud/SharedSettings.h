#pragma once
// The user's shared settings: a JSON array of {"Name", "Value"} kept encrypted in
// UserSettings.sharedSettingsEncrypted. Settings that are stored but cannot be decrypted or read
// are told apart from settings never set, and are never written over.
#include "records/cloud/CryptoHooks.h"
#include "records/cloud/Message.h"

namespace korvane::records {

class SharedSettings {
public:
    enum class State {
        /// Nothing stored yet: a new list may be written.
        Unset,
        /// Decrypted and read.
        Read,
        /// Stored, but it did not decrypt or is not a list of settings: keep it as it is.
        Unreadable,
    };

    static SharedSettings read(const std::optional<QString>& encrypted, const DecryptText& decrypt);

    State state() const { return m_state; }
    const QList<SharedSetting>& settings() const { return m_settings; }

    /// The vault layout chosen under "DisplayVaultsSelection", when one is readable.
    std::optional<VaultsLayout> displayVaultsSelection() const;

    /// The encrypted text with "DisplayVaultsSelection" set to the layout's index (updated in
    /// place or appended). Fails, leaving the stored text to stand, when the stored settings could
    /// not be read or the new list cannot be encrypted.
    Result<QString> encryptedWithDisplayVaultsSelection(VaultsLayout layout, const EncryptText& encrypt) const;

private:
    State m_state = State::Unset;
    QList<SharedSetting> m_settings;
};

} // namespace korvane::records
