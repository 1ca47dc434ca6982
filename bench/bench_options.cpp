// Building the option lists of the entry editors: an editor builds its lists while it opens, so
// all of them together should take well under 5 ms. Also one list alone, the largest complete
// one, and the value-to-member lookups a form does when it saves.
#include "records/options/CountryHelper.h"
#include "records/options/OptionCatalogue.h"
#include "records/options/OptionHelpers.h"
#include "records/server/ServerEnums.h"

#include <benchmark/benchmark.h>

using namespace korvane::records;

namespace {

void BM_AllOptionLists(benchmark::State& state)
{
    const auto& catalogue = OptionCatalogue::all();
    for (auto _ : state) {
        qsizetype entries = 0;
        for (const OptionCatalogueEntry& entry : catalogue)
            entries += entry.build().size();
        benchmark::DoNotOptimize(entries);
    }
    state.counters["lists"] = double(catalogue.size());
}
BENCHMARK(BM_AllOptionLists)->Unit(benchmark::kMicrosecond);

void BM_ScreenSizeList(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ScreenSizeHelper::getScreenSizeDropdown());
}
BENCHMARK(BM_ScreenSizeList)->Unit(benchmark::kMicrosecond);

void BM_MemberOfValue(benchmark::State& state)
{
    const OptionList list = TerminalEncodingHelper::getScreenSizeDropdown();
    const QString value = QStringLiteral("39");
    for (auto _ : state)
        benchmark::DoNotOptimize(list.memberOf<TerminalEncoding>(value));
}
BENCHMARK(BM_MemberOfValue);

void BM_CountryLookup(benchmark::State& state)
{
    CountryHelper::countries();
    const QString code = QStringLiteral("ZW");
    for (auto _ : state)
        benchmark::DoNotOptimize(CountryHelper::getCountryByCode(code));
}
BENCHMARK(BM_CountryLookup);

} // namespace

BENCHMARK_MAIN();
