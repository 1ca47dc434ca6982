#include "state/DashboardEntryTypeWidget.h"

#include "core/AppLocalizations.h"
#include "records/local/DecryptedEntry.h"

namespace korvane {

using records::ConnectionType;

QString LegendLine::text() const { return tr_(labelKey) + QLatin1String(" (") + QString::number(count) + QLatin1Char(')'); }

void DashboardEntryTypeWidget::initEntriesTypesChart(const QList<const records::DecryptedEntry*>& entries)
{
    m_counts.clear();
    for (const records::DecryptedEntry* entry : entries) {
        const DashboardEntryType type = getPieLabelFromConnectionType(entry);
        auto it = std::find_if(m_counts.begin(), m_counts.end(), [type](const auto& c) { return c.first == type; });
        if (it == m_counts.end())
            m_counts.append({type, 1});
        else
            ++it->second;
    }
}

void DashboardEntryTypeWidget::initEntriesTypesChart(const QList<records::DecryptedEntry>& entries)
{
    QList<const records::DecryptedEntry*> pointers;
    pointers.reserve(entries.size());
    for (const records::DecryptedEntry& entry : entries)
        pointers.append(&entry);
    initEntriesTypesChart(pointers);
}

bool DashboardEntryTypeWidget::isEmpty() const
{
    return std::all_of(m_counts.cbegin(), m_counts.cend(), [](const auto& c) { return c.second == 0; });
}

int DashboardEntryTypeWidget::countOf(DashboardEntryType type) const
{
    for (const auto& [t, count] : m_counts)
        if (t == type)
            return count;
    return 0;
}

QList<PieSection> DashboardEntryTypeWidget::getEntriesTypesChartSection() const
{
    QList<PieSection> sections;
    for (const auto& [type, count] : m_counts)
        if (count > 0)
            sections.append({double(count), getEntryTypeColor(type), 40, QString()});
    return sections;
}

QList<LegendLine> DashboardEntryTypeWidget::getEntryTypeLegend() const
{
    using T = DashboardEntryType;
    static constexpr T order[] = {T::Information, T::Folder, T::Credential, T::Document, T::Session, T::Shortcut, T::VPN,
                                  T::SessionTool, T::BeyondTrustPasswordSafe, T::BeyondTrustPasswordSafeDashboard};
    QList<LegendLine> lines;
    for (T type : order)
        if (const int count = countOf(type); count > 0)
            lines.append({type, getEntryTypeColor(type), legendKey(type), count});
    return lines;
}

QRgb DashboardEntryTypeWidget::getEntryTypeColor(DashboardEntryType type)
{
    using T = DashboardEntryType;
    switch (type) {
    case T::Information: return 0xFF44A8FF;
    case T::Folder: return 0xFFEBB450;
    case T::Credential: return 0xFFEB7800;
    case T::Document: return 0xFF6E1E82;
    case T::Session: return 0xFF0068C3;
    case T::SessionTool: return 0xFF00733C;
    case T::Shortcut: return 0xFF8C6644;
    case T::VPN:
    case T::BeyondTrustPasswordSafe:
    case T::BeyondTrustPasswordSafeDashboard: break;
    }
    return 0xFFA4A4A4;
}

QString DashboardEntryTypeWidget::legendKey(DashboardEntryType type)
{
    using T = DashboardEntryType;
    switch (type) {
    case T::Information: return QStringLiteral("lblInformation");
    case T::Folder: return QStringLiteral("lblFolder");
    case T::Credential: return QStringLiteral("lblCredential");
    case T::Document: return QStringLiteral("lblDocument");
    case T::Session: return QStringLiteral("lblSession");
    case T::SessionTool: return QStringLiteral("ConnectionType_SessionTool");
    case T::Shortcut: return QStringLiteral("ConnectionType_Shortcut");
    case T::VPN: return QStringLiteral("ConnectionType_VPN");
    case T::BeyondTrustPasswordSafe: return QStringLiteral("ConnectionType_BeyondTrustPasswordSafe");
    case T::BeyondTrustPasswordSafeDashboard: break;
    }
    return QStringLiteral("ConnectionType_BeyondTrustPasswordSafeConsole");
}

DashboardEntryType DashboardEntryTypeWidget::getPieLabelFromConnectionType(const records::DecryptedEntry* entry)
{
    using T = DashboardEntryType;
    if (!entry)
        return T::Information;
    if (entry->isSession())
        return T::Session;
    const std::optional<std::int64_t> metadataType = entry->metadata ? entry->metadata->type : std::nullopt;
    // The decoded payload names the kind; an entry whose payload was not decoded still carries
    // the kind's position in its metadata.
    std::optional<ConnectionType> kind;
    if (entry->connection)
        kind = entry->connection->connectionType();
    else if (entry->metadata && entry->metadata->connectionType)
        kind = enumFromIndex<ConnectionType>(int(*entry->metadata->connectionType));
    if ((!metadataType && kind == ConnectionType::Group) || metadataType == 1 || metadataType == 3)
        return T::Folder;
    if (!kind)
        return metadataType == 2 ? T::Shortcut : T::Information;
    switch (*kind) {
    case ConnectionType::Credential: return T::Credential;
    case ConnectionType::Contact:
    case ConnectionType::DataEntry:
    case ConnectionType::WebBrowser: return T::Information;
    case ConnectionType::Document: return T::Document;
    case ConnectionType::VPN: return T::VPN;
    default: break;
    }
    if (metadataType == 2)
        return T::Shortcut;
    switch (*kind) {
    case ConnectionType::SessionTool: return T::SessionTool;
    case ConnectionType::BeyondTrustPasswordSafe: return T::BeyondTrustPasswordSafe;
    case ConnectionType::BeyondTrustPasswordSafeConsole: return T::BeyondTrustPasswordSafeDashboard;
    default: break;
    }
    return T::Information;
}

} // namespace korvane
