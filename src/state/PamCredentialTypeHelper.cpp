#include "state/PamCredentialTypeHelper.h"

#include "records/server/ServerEnums.h"

namespace korvane {

char32_t PamCredentialTypeHelper::getIconByPamCredentialType(std::optional<records::PamCredentialType> type)
{
    using T = records::PamCredentialType;
    constexpr char32_t domainUser = 0xE950;
    if (!type)
        return domainUser;
    switch (*type) {
    case T::LocalUser: return 0xEB89;
    case T::Certificate: return 0xE997;
    case T::SqlServer: return 0xEAD7;
    case T::WindowsLocalAccount: return 0xEB15;
    case T::AzureADUser: return 0xEB28;
    case T::Standalone: return 0xEB1F;
    default: break;
    }
    return domainUser;
}

} // namespace korvane
