#include "state/ViewHelper.h"

#include "records/cloud/SignIn.h"
#include "records/local/AppRecords.h"
#include "storage/AppDatabase.h"

namespace korvane {

Result<bool> ViewHelper::setBrimvaleSettings(const AppDatabase& database, const records::BrimvaleAccess& access, const QString& userId)
{
    const auto existing = database.getCurrentBrimvaleSetting();
    if (!existing)
        return existing.error();
    if (*existing)
        return false;
    records::BrimvaleSetting setting;
    setting.brimvaleId = access.id;
    setting.userId = userId;
    setting.brimvaleUrl = access.url;
    setting.version = access.version;
    setting.isLastUsedVaultSetting = 1;
    setting.isCurrentBrimvale = 1;
    setting.defaultVaultName = QString();
    setting.useBiometricUnlock = 0;
    setting.browserType = 0;
    setting.useHighlight = 1;
    setting.useRichIcons = 1;
    setting.disableScreenshots = 1;
    const auto created = database.createBrimvaleSetting(setting);
    if (!created)
        return created.error();
    return true;
}

} // namespace korvane
