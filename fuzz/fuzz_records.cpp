// Feeds arbitrary bytes to the record readers (JSON and stored forms); the first byte picks the
// record. Reading must fail cleanly or succeed; what succeeds must write a text that reads back to
// an equal value and the same text.
#include "records/cloud/AccessRequest.h"
#include "records/cloud/Entry.h"
#include "records/cloud/Message.h"
#include "records/cloud/SignIn.h"
#include "records/cloud/SystemSettings.h"
#include "records/cloud/Vault.h"
#include "records/server/ActivityLog.h"
#include "records/server/Connection.h"
#include "records/server/ConnectionOverride.h"
#include "records/server/Dashboard.h"
#include "records/server/Favourites.h"
#include "records/server/ServerUser.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <type_traits>

using namespace korvane::records;

namespace {

// Says what differed and stops, so libFuzzer saves the input.
[[noreturn]] void fail(const char* record, const char* form, const char* what, const QByteArray& first,
                       const QByteArray& second)
{
    std::fprintf(stderr, "\n%s (%s): %s\n  first:  %.*s\n  second: %.*s\n", record, form, what,
                 int(first.size()), first.constData(), int(second.size()), second.constData());
    __builtin_trap();
}

// Fields kept out of JSON that default to "now" (an entry's offline creation date) read the
// reading's clock; one fixed clock makes two readings comparable.
const korvane::Clock fixedClock{[] { return std::int64_t(1'700'000'000'000'000); }};
const ReadOptions fixedNow{&fixedClock};

// The JSON writer leaves out, by design, what the service sends but never takes back: a user's
// gravatarUrl, emergencyIsEnabled, audit, vaultId and settings. The comparison skips them.
template <typename R>
QList<R> withoutReadOnly(QList<R> records)
{
    if constexpr (std::is_base_of_v<User, R>) {
        for (R& r : records) {
            r.gravatarUrl.reset();
            r.emergencyIsEnabled.reset();
            r.audit.reset();
            r.vaultId.reset();
            r.settings.reset();
        }
    }
    return records;
}

// A server user's part that is left out (or null) is an empty part, written as an object of
// nulls, which reads again with the part's own defaults: such a record settles on its second
// reading, where the comparison starts.
template <typename R>
constexpr bool settlesOnSecondReading = std::is_same_v<R, UserEntity>;

template <typename R>
void readJson(const char* record, QByteArrayView input)
{
    auto first = R::listFromJson(input, fixedNow);
    if (!first.ok())
        return;
    if constexpr (settlesOnSecondReading<R>) {
        const QByteArray once = R::listToJson(first.value());
        first = R::listFromJson(once, fixedNow);
        if (!first.ok())
            fail(record, "JSON", "what it wrote does not read back", once, {});
    }
    const QByteArray written = R::listToJson(first.value());
    const auto second = R::listFromJson(written, fixedNow);
    if (!second.ok())
        fail(record, "JSON", "what it wrote does not read back", written, {});
    const QByteArray rewritten = R::listToJson(second.value());
    if (!(second.value() == withoutReadOnly(first.value())))
        fail(record, "JSON", "read, written and read again differs from the first read", written, rewritten);
    if (rewritten != written)
        fail(record, "JSON", "equal values write different texts", written, rewritten);
}

template <typename R>
void readStored(const char* record, QByteArrayView input)
{
    const auto first = R::fromStored(StoredForm{1, input.toByteArray(), {}});
    if (!first.ok())
        return;
    const StoredForm written = first.value().toStored();
    const auto second = R::fromStored(written);
    if (!second.ok())
        fail(record, "stored", "what it wrote does not read back", written.json, {});
    const QByteArray rewritten = second.value().toStored().json;
    if (!(second.value() == first.value()))
        fail(record, "stored", "read, written and read again differs from the first read", written.json, rewritten);
    if (rewritten != written.json)
        fail(record, "stored", "equal values write different texts", written.json, rewritten);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const QByteArrayView input(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    switch (data[0] % 19) {
    case 0: readJson<Entry>("Entry", input); break;
    case 1: readJson<Vault>("Vault", input); break;
    case 2: readJson<SystemSettings>("SystemSettings", input); break;
    case 3: readJson<AuthenticatedUser>("AuthenticatedUser", input); break;
    case 4: readJson<Message>("Message", input); break;
    case 5: readJson<TemporaryAccessRequest>("TemporaryAccessRequest", input); break;
    case 6: readJson<BrimvaleAccess>("BrimvaleAccess", input); break;
    case 7: readStored<Entry>("Entry", input); break;
    case 8: readStored<Vault>("Vault", input); break;
    case 9: readStored<SystemSettings>("SystemSettings", input); break;
    case 10: readJson<Connection>("Connection", input); break;
    case 11: readJson<BaseConnectionOverride>("BaseConnectionOverride", input); break;
    case 12: readJson<ConnectionLogEntity>("ConnectionLogEntity", input); break;
    case 13: readJson<FavoriteFolderContainer>("FavoriteFolderContainer", input); break;
    case 14: readJson<DashboardWidgetVaultLayout>("DashboardWidgetVaultLayout", input); break;
    case 15: readJson<UserEntity>("UserEntity", input); break;
    case 16: readStored<UserEntity>("UserEntity", input); break;
    case 17: readJson<UserWebSettingsModel>("UserWebSettingsModel", input); break;
    default: readJson<PelmAccountInfoEntity>("PelmAccountInfoEntity", input); break;
    }
    return 0;
}
