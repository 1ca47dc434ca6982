#pragma once
// The first-use tips still to show, stored as the JSON text "showcaseOptions" in the plain
// preferences. A tip shows while its flag is true; dismissing it stores false. Nothing stored
// means every tip is still due. A stored text that lacks a key (or holds null there) leaves that
// flag unset: neither due nor seen, and written back unset.
#include "core/EnumTable.h"
#include "records/RecordTypes.h"

#include <array>
#include <optional>

namespace korvane {

class PreferenceService;

#define KORVANE_SHOWCASE_TIP(X)                                                                    \
    X(StartupMenu, 0) X(MenuAddSpace, 1) X(Business, 2) X(Authenticator, 3) X(EnlargePassword, 4)    \
    X(VaultSelector, 5) X(PelmVaultSelector, 6) X(Personal, 7) X(Pelm, 8)
KORVANE_ENUM(ShowcaseTip, KORVANE_SHOWCASE_TIP)

/// The flags as stored: one per tip, each true, false or unset.
struct ShowcaseFlags {
    std::array<std::optional<bool>, 9> flags;
    /// Keys the program does not know, written back unchanged after the flags.
    records::JsonExtras extras;

    std::optional<bool> flag(ShowcaseTip tip) const { return flags[std::size_t(tip)]; }
    void setFlag(ShowcaseTip tip, std::optional<bool> value) { flags[std::size_t(tip)] = value; }
    /// True only when the flag is set and true.
    bool isDue(ShowcaseTip tip) const { return flag(tip).value_or(false); }
    /// Every flag true: what a profile that stored nothing reads.
    static ShowcaseFlags allDue();
    bool operator==(const ShowcaseFlags&) const = default;
};

namespace ShowcaseUtils {

/// The JSON key of a tip's flag ("show_business", ...).
QString jsonKey(ShowcaseTip tip);
/// Reads a stored text; none when it is no object or a flag holds something else than a boolean.
std::optional<ShowcaseFlags> fromJson(QByteArrayView json);
/// The flags in their fixed order (unset ones as null), then the unknown keys.
QByteArray toJson(const ShowcaseFlags& flags);

/// The stored flags; every tip due when nothing (readable) is stored.
ShowcaseFlags getShowcaseOptions(const PreferenceService& preferences);
/// Reads the stored flags, sets one and writes them back; false when the store refused.
bool setShow(const PreferenceService& preferences, ShowcaseTip tip, bool show);

inline bool setShow_Startup_Menu(const PreferenceService& p, bool show) { return setShow(p, ShowcaseTip::StartupMenu, show); }
inline bool setShow_Menu_AddSpace(const PreferenceService& p, bool show) { return setShow(p, ShowcaseTip::MenuAddSpace, show); }
inline bool setShow_Business(const PreferenceService& p, bool show) { return setShow(p, ShowcaseTip::Business, show); }
inline bool setShow_Authenticator(const PreferenceService& p, bool show) { return setShow(p, ShowcaseTip::Authenticator, show); }
inline bool setShow_EnlargePassword(const PreferenceService& p, bool show) { return setShow(p, ShowcaseTip::EnlargePassword, show); }
inline bool setShow_VaultSelector(const PreferenceService& p, bool show) { return setShow(p, ShowcaseTip::VaultSelector, show); }
inline bool setShow_Personal(const PreferenceService& p, bool show) { return setShow(p, ShowcaseTip::Personal, show); }
inline bool setShow_Pelm(const PreferenceService& p, bool show) { return setShow(p, ShowcaseTip::Pelm, show); }
/// The Pelm vault selector's tip is only ever marked seen.
inline bool setShow_PelmVaultSelector(const PreferenceService& p) { return setShow(p, ShowcaseTip::PelmVaultSelector, false); }

} // namespace ShowcaseUtils
} // namespace korvane
