// The drop-down over an option list: translated labels, the stored entry selected, a stored value
// the list does not offer shown and kept (never replaced by the first entry), picked values
// handed back.
#include "core/AppLocalizations.h"
#include "records/options/OptionHelpers.h"
#include "records/server/ServerEnums.h"
#include "state/Theme.h"
#include "support/TestMain.h"
#include "ui/kit/OptionDropdown.h"

#include <QDir>
#include <QSignalSpy>

using namespace korvane;
using namespace korvane::records;

namespace {
QStringList texts(const QComboBox& box)
{
    QStringList out;
    for (int i = 0; i < box.count(); ++i)
        out << box.itemText(i);
    return out;
}
} // namespace

class TestOptionDropdown : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void shownTexts_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("current");
        // Keys are translated; the general keys too.
        QTest::newRow("multiple connections") << 0 << "1" << QStringList{"Default", "Yes", "No"} << "Yes";
        // The left-out member shows its own text, first and selected.
        QTest::newRow("rtf note") << 1 << "0" << QStringList{"RTF", "Text", "Markdown"} << "RTF";
        // A value that names no member shows as it stands.
        QTest::newRow("unknown note") << 1 << "9" << QStringList{"9", "Text", "Markdown"} << "9";
        // Plain texts show unchanged.
        QTest::newRow("prefix") << 2 << "4" << QStringList{"Mr.", "Ms.", "Mrs.", "Miss.", "Dr."} << "Dr.";
        QTest::newRow("nothing stored") << 1 << "" << QStringList{"Text", "Markdown"} << "";
    }
    void shownTexts()
    {
        QFETCH(int, which);
        QFETCH(QString, stored);
        QFETCH(QStringList, shown);
        QFETCH(QString, current);
        const OptionList lists[] = {AdvancedHelper::getMultipleConnectionDropdown(), SecureNoteTypeHelper::getSecureNoteTypeDropdown(),
                                    AssetsHelper::getPrefixDropdown()};
        OptionDropdown box;
        box.setOptions(lists[which]);
        box.setStoredValue(stored.isEmpty() ? std::nullopt : std::optional<QString>(stored));
        QCOMPARE(texts(box), shown);
        QCOMPARE(box.currentText(), current);
        QCOMPARE(box.value(), stored.isEmpty() ? std::nullopt : std::optional<QString>(stored));
    }

    // The user picks with the keyboard; the stored value comes back unless they do.
    void pickingAndSaving()
    {
        OptionDropdown box;
        box.setOptions(PrivateKeyTypeHelper::getPrivateKeyTypeDropdownWithFourOptions());
        box.setStoredValue(QStringLiteral("3")); // Link, not offered
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QSignalSpy chosen(&box, &OptionDropdown::valueChosen);
        QCOMPARE(box.value(), std::optional<QString>(QStringLiteral("3")));
        QVERIFY(box.itemData(0, Qt::FontRole).value<QFont>().italic());
        box.setFocus();
        QTest::keyClick(&box, Qt::Key_Down);
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.first().first().toString(), QStringLiteral("0"));
        QCOMPARE(box.value(), std::optional<QString>(QStringLiteral("0")));
        QCOMPARE(box.binding().member<PrivateKeyType>(), std::optional<PrivateKeyType>(PrivateKeyType::NoKey));
        QTest::keyClick(&box, Qt::Key_Up);
        QCOMPARE(box.value(), std::optional<QString>(QStringLiteral("3")));
    }

    // The display list's third entry is saved as Undocked.
    void displayThirdEntryIsUndocked()
    {
        OptionDropdown box;
        box.setOptions(UserInterfaceHelper::getDisplayDropdown());
        box.setStoredValue(QStringLiteral("0"));
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.setFocus();
        QTest::keyClick(&box, Qt::Key_End);
        QCOMPARE(box.value(), std::optional<QString>(QStringLiteral("2")));
        QCOMPARE(box.binding().member<ConnectionDisplayMode>(), std::optional<ConnectionDisplayMode>(ConnectionDisplayMode::Undocked));
    }

    void screenshot()
    {
        Theme theme;
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots/kit");
        QDir().mkpath(folder);
        for (ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark}) {
            theme.setMode(mode);
            QWidget page;
            page.setAttribute(Qt::WA_StyledBackground);
            page.setAutoFillBackground(true);
            page.resize(360, 60);
            auto* box = new OptionDropdown(&page);
            box->setOptions(SecureNoteTypeHelper::getSecureNoteTypeDropdown());
            box->setStoredValue(QStringLiteral("0"));
            box->move(12, 12);
            page.show();
            QVERIFY(QTest::qWaitForWindowExposed(&page));
            QVERIFY(page.grab().save(folder + QStringLiteral("/optiondropdown.%1.png").arg(mode == ThemeMode::Dark ? "dark" : "light")));
        }
    }
};

KORVANE_TEST_MAIN(TestOptionDropdown)
#include "tst_optiondropdown.moc"
