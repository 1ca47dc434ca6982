#pragma once
// Small helpers of the views that touch the stores.
#include "core/Result.h"

namespace korvane {

class AppDatabase;
namespace records {
struct BrimvaleAccess;
}

namespace ViewHelper {

/// Makes the settings row of the selected account from the signed-in access when the selected
/// application context has none (the last-used vault and current-account marks on, screenshots
/// off, rich icons and highlighting on, everything else off or empty). An existing row stays as it
/// is. True when a row was created, false when one was there.
Result<bool> setBrimvaleSettings(const AppDatabase& database, const records::BrimvaleAccess& access, const QString& userId);

} // namespace ViewHelper
} // namespace korvane
