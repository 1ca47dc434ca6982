// What a drop-down over an option list shows and saves: the stored value is kept as it is unless
// the user picks another entry, also when the list does not offer it (it is never replaced by
// the list's first entry), and the picked member is found through the list's own table.
#include "records/options/OptionCatalogue.h"
#include "records/options/OptionHelpers.h"
#include "records/server/ServerEnums.h"
#include "state/OptionBinding.h"
#include "support/TestMain.h"

#include <QSignalSpy>

using namespace korvane;
using namespace korvane::records;

namespace {
QString lines(const OptionBinding& binding)
{
    QStringList out;
    for (const OptionBinding::Entry& e : binding.entries())
        out << (e.offered ? QString() : QStringLiteral("*")) + e.label + QLatin1Char('=') + e.value;
    return out.join(QLatin1String("; "));
}

std::optional<QString> stored(const char* text) { return text ? std::optional<QString>(QString::fromLatin1(text)) : std::nullopt; }
} // namespace

class TestOptionBinding : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Opening a form shows the stored value and saves it back unchanged.
    void openAndSave_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("current");
        QTest::newRow("offered") << "SecureNoteTypeHelper.getSecureNoteTypeDropdown" << stored("2") << "SecureNoteType_Text=1; SecureNoteType_Markdown=2" << 1;
        // "0" (Rtf) is not offered: it shows as its own line and stays "0".
        QTest::newRow("left-out member") << "SecureNoteTypeHelper.getSecureNoteTypeDropdown" << stored("0")
                                         << "*SecureNoteType_Rtf=0; SecureNoteType_Text=1; SecureNoteType_Markdown=2" << 0;
        QTest::newRow("key type Link") << "PrivateKeyTypeHelper.getPrivateKeyTypeDropdownWithFourOptions" << stored("3")
                                       << "*PrivateKeyType_Link=3; PrivateKeyType_NoKey=0; PrivateKeyType_File=1; PrivateKeyType_Data=2; PrivateKeyType_MyDefault=4" << 0;
        QTest::newRow("unknown value") << "RDPTypeHelper.getRdpTypeDropdown" << stored("17") << "*17=17; RDPType_Normal=0; RDPType_Azure=1; RDPType_HyperV=2" << 0;
        QTest::newRow("name of a left-out member") << "PrivateKeyTypeHelper.getPrivateKeyTypeDropdownWithFourOptionsNames" << stored("PrivateVault")
                                                   << "*PrivateKeyType_PrivateVault=PrivateVault; PrivateKeyType_NoKey=NoKey; PrivateKeyType_File=File; PrivateKeyType_Data=Data; PrivateKeyType_MyDefault=MyDefault" << 0;
        QTest::newRow("no stored value") << "SecureNoteTypeHelper.getSecureNoteTypeDropdown" << stored(nullptr) << "SecureNoteType_Text=1; SecureNoteType_Markdown=2" << -1;
        QTest::newRow("empty list") << "none" << stored("3") << "*3=3" << 0;
    }
    void openAndSave()
    {
        QFETCH(QString, list);
        QFETCH(std::optional<QString>, stored);
        QFETCH(QString, shown);
        QFETCH(int, current);
        OptionBinding binding;
        const OptionCatalogueEntry* entry = OptionCatalogue::find(list);
        binding.setOptions(entry ? entry->build() : OptionList());
        QSignalSpy chosen(&binding, &OptionBinding::valueChosen);
        binding.setStoredValue(stored);
        QCOMPARE(lines(binding), shown);
        QCOMPARE(binding.currentIndex(), current);
        QCOMPARE(binding.value(), stored);
        QVERIFY(!binding.isChanged());
        QCOMPARE(chosen.count(), 0);
    }

    // Picking another entry saves its value; the stored line stays, so it can be picked again.
    void pickAndPickBack()
    {
        OptionBinding binding;
        binding.setOptions(SecureNoteTypeHelper::getSecureNoteTypeDropdown());
        binding.setStoredValue(QStringLiteral("0"));
        QSignalSpy chosen(&binding, &OptionBinding::valueChosen);
        binding.choose(2);
        QCOMPARE(binding.value(), std::optional<QString>(QStringLiteral("2")));
        QCOMPARE(binding.member<SecureNoteType>(), std::optional<SecureNoteType>(SecureNoteType::Markdown));
        QVERIFY(binding.isChanged());
        QCOMPARE(binding.currentIndex(), 2);
        binding.choose(0);
        QCOMPARE(binding.value(), std::optional<QString>(QStringLiteral("0")));
        QVERIFY(!binding.isChanged());
        // The stored member is not offered: the list has no member for it.
        QCOMPARE(binding.member<SecureNoteType>(), std::nullopt);
        binding.choose(7);
        binding.choose(-1);
        QCOMPARE(binding.value(), std::optional<QString>(QStringLiteral("0")));
        QCOMPARE(chosen.count(), 2);
    }

    // The display list's "2" is saved as Undocked: through the list, not as position 2 (Default).
    void displayValueIsUndocked()
    {
        OptionBinding binding;
        binding.setOptions(UserInterfaceHelper::getDisplayDropdown());
        binding.setStoredValue(QStringLiteral("0"));
        binding.choose(2);
        QCOMPARE(binding.value(), std::optional<QString>(QStringLiteral("2")));
        QCOMPARE(binding.member<ConnectionDisplayMode>(), std::optional<ConnectionDisplayMode>(ConnectionDisplayMode::Undocked));
    }

    // A new list (the server's browser list follows the display value) keeps the value, and
    // shows a choice it no longer offers rather than dropping it.
    void newListKeepsTheValue()
    {
        OptionBinding binding;
        binding.setOptions(WebBrowserApplicationHelper::getPelmWebBrowserApplicationDropdownExtended());
        binding.setStoredValue(QStringLiteral("1"));
        binding.choose(3); // Opera, "5"
        QCOMPARE(binding.value(), std::optional<QString>(QStringLiteral("5")));
        binding.setOptions(WebBrowserApplicationHelper::getPelmWebBrowserApplicationDropdown());
        QCOMPARE(binding.value(), std::optional<QString>(QStringLiteral("5")));
        QCOMPARE(binding.entries().first().value, QStringLiteral("5"));
        QVERIFY(!binding.entries().first().offered);
        QCOMPARE(binding.currentIndex(), 0);
        QCOMPARE(binding.member<WebBrowserApplication>(), std::nullopt);
    }
};

KORVANE_TEST_MAIN(TestOptionBinding)
#include "tst_optionbinding.moc"
