#pragma once
// Every option list of the entry editors by helper and function name, for code that walks them
// all: the tests compare each with its expected labels and values, the benchmark builds them all.
#include "records/options/OptionList.h"

#include <QList>
#include <functional>

namespace korvane::records {

struct OptionCatalogueEntry {
    const char* helper;   // "UserInterfaceHelper"
    const char* function; // "getDisplayDropdown"
    std::function<OptionList()> build;
};

struct OptionCatalogue {
    static const QList<OptionCatalogueEntry>& all();
    /// The entry of "Helper.function" (the gateway credential list is
    /// "gateway::CredentialSourceModeHelper.supportedCredentialSourceModes"); null when none.
    static const OptionCatalogueEntry* find(QStringView qualifiedName);
};

} // namespace korvane::records
