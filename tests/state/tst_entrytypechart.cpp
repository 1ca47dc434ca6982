// The entry-types card: how entries are sorted into kinds, the pie's sections in the order kinds
// were met, the legend's fixed order, and the card's own description.
#include "records/local/DecryptedEntry.h"
#include "state/DashboardEntryTypeWidget.h"
#include "state/DashboardWidgetData.h"
#include "support/TestMain.h"

using namespace korvane;
using namespace korvane::records;

namespace {
// An entry of a kind, with a metadata type when given (-1: none).
DecryptedEntry entry(std::optional<ConnectionType> kind, int metadataType = -1)
{
    DecryptedEntry e;
    if (kind) {
        Connection c;
        c.setConnectionType(*kind);
        e.connection = c;
    }
    if (metadataType >= 0) {
        EntryMetaData m;
        m.type = metadataType;
        e.metadata = m;
    }
    return e;
}

QString kindOf(const DecryptedEntry* e) { return enumName(DashboardEntryTypeWidget::getPieLabelFromConnectionType(e)); }

QString legend(const DashboardEntryTypeWidget& w)
{
    QStringList out;
    for (const LegendLine& line : w.getEntryTypeLegend())
        out << enumName(line.type) + QLatin1Char(' ') + QString::number(line.count);
    return out.join(QLatin1String(", "));
}
} // namespace

class TestEntryTypeChart : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void kinds_data()
    {
        QTest::addColumn<DecryptedEntry>("entry");
        QTest::addColumn<QString>("kind");
        using C = ConnectionType;
        QTest::newRow("credential") << entry(C::Credential) << "Credential";
        QTest::newRow("folder without metadata type") << entry(C::Group) << "Folder";
        QTest::newRow("group with a metadata type 0") << entry(C::Group, 0) << "Information";
        QTest::newRow("metadata folder 1") << entry(C::Credential, 1) << "Folder";
        QTest::newRow("metadata folder 3") << entry(C::Document, 3) << "Folder";
        // A session test comes first: a web browser is a session.
        QTest::newRow("web browser") << entry(C::WebBrowser) << "Session";
        QTest::newRow("RDP") << entry(C::RDPConfigured) << "Session";
        QTest::newRow("shortcut credential") << entry(C::Credential, 2) << "Credential";
        QTest::newRow("shortcut of a tool") << entry(C::ApplicationTool, 2) << "Shortcut";
        QTest::newRow("contact") << entry(C::Contact) << "Information";
        QTest::newRow("data entry") << entry(C::DataEntry) << "Information";
        QTest::newRow("document") << entry(C::Document) << "Document";
        QTest::newRow("VPN") << entry(C::VPN) << "VPN";
        QTest::newRow("session tool") << entry(C::SessionTool) << "SessionTool";
        QTest::newRow("password safe") << entry(C::BeyondTrustPasswordSafe) << "BeyondTrustPasswordSafe";
        QTest::newRow("password safe console") << entry(C::BeyondTrustPasswordSafeConsole) << "BeyondTrustPasswordSafeDashboard";
        QTest::newRow("anything else") << entry(C::Sheet) << "Information";
        QTest::newRow("no payload") << entry(std::nullopt) << "Information";
        QTest::newRow("no payload, shortcut") << entry(std::nullopt, 2) << "Shortcut";
    }
    void kinds()
    {
        QFETCH(DecryptedEntry, entry);
        QFETCH(QString, kind);
        QCOMPARE(kindOf(&entry), kind);
    }

    void noEntry() { QCOMPARE(kindOf(nullptr), QStringLiteral("Information")); }

    void emptyVault()
    {
        DashboardEntryTypeWidget w;
        QVERIFY(w.isEmpty());
        w.initEntriesTypesChart(QList<DecryptedEntry>{});
        QVERIFY(w.isEmpty());
        QVERIFY(w.getEntriesTypesChartSection().isEmpty());
        QVERIFY(w.getEntryTypeLegend().isEmpty());
    }

    // Three credentials and a folder: two sections in the order met, the legend in its own order.
    void sectionsAndLegend()
    {
        using C = ConnectionType;
        DashboardEntryTypeWidget w;
        w.initEntriesTypesChart(QList<DecryptedEntry>{entry(C::Credential), entry(C::Credential), entry(C::Group), entry(C::Credential)});
        QVERIFY(!w.isEmpty());
        QCOMPARE(w.getEntriesTypesChartSection(),
                 (QList<PieSection>{{3, 0xFFEB7800, 40, QString()}, {1, 0xFFEBB450, 40, QString()}}));
        QCOMPARE(legend(w), QStringLiteral("Folder 1, Credential 3"));
        QCOMPARE(w.getEntryTypeLegend().first().text(), QStringLiteral("Folder (1)"));
        // The legend puts Shortcut and VPN before SessionTool.
        w.initEntriesTypesChart(QList<DecryptedEntry>{entry(C::SessionTool), entry(C::VPN), entry(C::ApplicationTool, 2), entry(C::Document),
                                                      entry(C::BeyondTrustPasswordSafeConsole), entry(C::Sheet)});
        QCOMPARE(legend(w), QStringLiteral("Information 1, Document 1, Shortcut 1, VPN 1, SessionTool 1, BeyondTrustPasswordSafeDashboard 1"));
        QCOMPARE(w.getEntriesTypesChartSection().first().color, QRgb(0xFF00733C));
    }

    // Counting twice starts afresh; a null entry counts as Information.
    void countingStartsAfresh()
    {
        DashboardEntryTypeWidget w;
        const DecryptedEntry credential = entry(ConnectionType::Credential);
        w.initEntriesTypesChart(QList<const DecryptedEntry*>{&credential, &credential});
        w.initEntriesTypesChart(QList<const DecryptedEntry*>{&credential, nullptr});
        QCOMPARE(w.countOf(DashboardEntryType::Credential), 1);
        QCOMPARE(w.countOf(DashboardEntryType::Information), 1);
    }

    void colours_data()
    {
        QTest::addColumn<DashboardEntryType>("type");
        QTest::addColumn<QRgb>("colour");
        QTest::addColumn<QString>("key");
        using T = DashboardEntryType;
        QTest::newRow("Information") << T::Information << QRgb(0xFF44A8FF) << "lblInformation";
        QTest::newRow("Document") << T::Document << QRgb(0xFF6E1E82) << "lblDocument";
        QTest::newRow("Session") << T::Session << QRgb(0xFF0068C3) << "lblSession";
        QTest::newRow("Shortcut") << T::Shortcut << QRgb(0xFF8C6644) << "ConnectionType_Shortcut";
        QTest::newRow("VPN") << T::VPN << QRgb(0xFFA4A4A4) << "ConnectionType_VPN";
        QTest::newRow("Dashboard") << T::BeyondTrustPasswordSafeDashboard << QRgb(0xFFA4A4A4) << "ConnectionType_BeyondTrustPasswordSafeConsole";
    }
    void colours()
    {
        QFETCH(DashboardEntryType, type);
        QFETCH(QRgb, colour);
        QFETCH(QString, key);
        QCOMPARE(DashboardEntryTypeWidget::getEntryTypeColor(type), colour);
        QCOMPARE(DashboardEntryTypeWidget::legendKey(type), key);
    }

    void card()
    {
        const DashboardWidgetData card = DashboardWidgetData::entryTypes();
        QCOMPARE(card.id, QStringLiteral("48fd94e8-f737-4079-8dba-aff3e9114c2c"));
        QCOMPARE(card.title, QStringLiteral("lblEntryTypes"));
        QCOMPARE(card.type, DashboardWidgetType::Graph);
        QCOMPARE(card.position, 12);
        QCOMPARE(card.visibilityKey(), QStringLiteral("DashboardWidgetVisibility_Always"));
    }
};

KORVANE_TEST_MAIN(TestEntryTypeChart)
#include "tst_entrytypechart.moc"
