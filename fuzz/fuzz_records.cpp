// Feeds arbitrary bytes to the record readers (JSON and stored forms). Reading must fail cleanly
// or succeed; what succeeds must write a text that reads back to the same text.
#include "records/cloud/AccessRequest.h"
#include "records/cloud/Entry.h"
#include "records/cloud/Message.h"
#include "records/cloud/SignIn.h"
#include "records/cloud/SystemSettings.h"
#include "records/cloud/Vault.h"

#include <cstddef>
#include <cstdint>

using namespace korvane::records;

namespace {

template <typename R>
void readJson(QByteArrayView input)
{
    const auto first = R::listFromJson(input);
    if (!first.ok())
        return;
    const QByteArray written = R::listToJson(first.value());
    const auto second = R::listFromJson(written);
    if (!second.ok() || R::listToJson(second.value()) != written)
        __builtin_trap();
}

template <typename R>
void readStored(QByteArrayView input)
{
    const auto read = R::fromStored(StoredForm{1, input.toByteArray(), {}});
    if (!read.ok())
        return;
    const StoredForm again = read.value().toStored();
    const auto second = R::fromStored(again);
    if (!second.ok() || second.value().toStored().json != again.json)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const QByteArrayView input(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    switch (data[0] % 10) {
    case 0: readJson<Entry>(input); break;
    case 1: readJson<Vault>(input); break;
    case 2: readJson<SystemSettings>(input); break;
    case 3: readJson<AuthenticatedUser>(input); break;
    case 4: readJson<Message>(input); break;
    case 5: readJson<TemporaryAccessRequest>(input); break;
    case 6: readJson<BrimvaleAccess>(input); break;
    case 7: readStored<Entry>(input); break;
    case 8: readStored<Vault>(input); break;
    default: readStored<SystemSettings>(input); break;
    }
    return 0;
}
