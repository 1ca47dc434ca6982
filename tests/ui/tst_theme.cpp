// The colour roles in both themes, the shapes, the derived colours and sizes, the stored theme
// choice, and what the generated palette and style sheet give the widgets.
#include "platform/SystemColorScheme.h"
#include "state/Theme.h"
#include "state/ThemeHelper.h"
#include "state/ThemeStyle.h"
#include "storage/PreferenceService.h"
#include "support/TestMain.h"
#include "ui/kit/Switch.h"

#include <QCheckBox>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace korvane;

Q_DECLARE_METATYPE(std::optional<QColor>)

namespace {
std::optional<QColor> argb(QRgb value) { return QColor::fromRgba(value); }
const std::optional<QColor> kNone;

ThemeTokens tokens(bool dark) { return dark ? ThemeTokens::darkSet() : ThemeTokens::lightSet(); }
} // namespace

class TestTheme : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        qRegisterMetaType<std::optional<QColor>>();
        // The system's own preference must not leak into the mode tests.
        Theme().systemColorScheme()->setPrefersDarkForTesting(false);
    }

    // Getters by either of their names, in both themes. The rows hold the values that sit close
    // to others (each is its own), the values read from the theme data, the ones that are the
    // same in both themes and the second names.
    void roleColors_data()
    {
        QTest::addColumn<QString>("getter");
        QTest::addColumn<std::optional<QColor>>("light");
        QTest::addColumn<std::optional<QColor>>("dark");
        const auto row = [](const char* getter, QRgb light, QRgb dark) { QTest::newRow(getter) << QString::fromLatin1(getter) << argb(light) << argb(dark); };
        // Close but distinct values.
        row("getArchivedBannerColor", 0xFF8B4512, 0xFF8B4512);
        row("getArchivedBannerBarColor", 0xFF8B4513, 0xFF763E16);
        row("getExpiredBannerColor", 0xFFFFB7B7, 0xFFFF1A19);
        row("getExpiredBannerBarColor", 0xFFFF1A1A, 0xFFD31C1C);
        row("getWarningBannerColor", 0xFFAFDAFF, 0xFF0168C3);
        row("getWarningBannerBarColor", 0xFF0068C3, 0xFF075AA3);
        row("getLockedBannerColor", 0xFFFFCF9D, 0xFFFF8202);
        row("getLockedBannerBarColor", 0xFFFF8200, 0xFFD36F07);
        row("getPlatformAccentColor", 0xFF0087F2, 0xFF0087F2);
        row("getShimmerHightlightColor", 0xFFF5F5F5, 0xFF757575);
        // Read from the theme data.
        row("getPlatformTextThemeColor", 0xFF000000, 0xFFFFFFFF);
        row("getPlatformSecondTextThemeColor", 0xFF000000, 0xFFFFFFFF);
        row("getPlatformBackgroundColor", 0xFFF0F6FB, 0xFF1A1A1A);
        row("getDesktopBackgroundColor", 0xFFF9F9F9, 0xFF1A1A1A);
        row("getPlatformCardColor", 0xFFFFFFFF, 0xFF252525);
        row("getDesktopCardColor", 0xFFFFFFFF, 0xFF252525);
        row("getDesktopListTileColor", 0xFFFFFFFF, 0xFF252525);
        row("getSelectedListItem", 0xFFEDF6FF, 0xFF143857);
        row("getDesktopSelectedListTileColor", 0xFFEDF6FF, 0xFF143857);
        row("getBannerBackgroundColor", 0xFFCFE7FF, 0xFF143857);
        row("getPlatformAppBarColor", 0xFFFFFFFF, 0xFF2D2F31);
        row("getPlatformDividerColor", 0x19000000, 0x19FFFFFF);
        // Alpha already applied; fully transparent.
        row("getDesktopHoverIconColor", 0x4DD7D7D7, 0xFF292929);
        row("getTextfieldFillColor", 0xFFFFFFFF, 0x00000000);
        row("getDesktopSelectedMenuTileColor", 0x26FFFFFF, 0x26FFFFFF);
        // Second names.
        row("getDesktopTooltipTextColor", 0xFFFFFFFF, 0xFF000000);
        row("getDesktopDivider2Color", 0x19000000, 0x19FFFFFF);
        row("getDesktopHoverTileColor", 0xFFF5F5F5, 0xFF2A2A2A);
        // One per remaining group.
        row("getDesktopTitleColor", 0xFF0068C3, 0xFF8E8E8E);
        row("getLoaderBackgroundColor", 0x8A000000, 0xFF424242);
        row("getKorvaneIconsColor", 0xFF525252, 0xFFD7D7D7);
        row("getErrorColor", 0xFFFF1A1A, 0xFFF20000);
        row("getWarningStatus", 0xFFFBD100, 0xFFEFC805);
        row("getDesktopDashboardCardBorderHover", 0x660068C3, 0x333AA3FF);
        row("getDesktopDragAndDropHover", 0x660068C3, 0xFF001629);
        row("getApprovedButtonBackgroundColor", 0x33EFF6EA, 0xFF262D21);
    }
    void roleColors()
    {
        QFETCH(QString, getter);
        QFETCH(std::optional<QColor>, light);
        QFETCH(std::optional<QColor>, dark);
        const auto role = ThemeHelper::roleFromName(getter.toStdString());
        QVERIFY(role);
        QCOMPARE(ThemeHelper::roleColor(*role, tokens(false)), light);
        QCOMPARE(ThemeHelper::roleColor(*role, tokens(true)), dark);
    }

    // The table's shape: 128 roles and 3 second names make the 131 getters; 14 take no argument
    // and give one value under both themes; the named getters answer as the table.
    void roleTable()
    {
        const QList<ThemeRole>& roles = ThemeHelper::roles();
        QCOMPARE(roles.size(), 128);
        int fixed = 0;
        for (ThemeRole role : roles) {
            QCOMPARE(ThemeHelper::roleFromName(ThemeHelper::roleName(role)), std::optional(role));
            if (!ThemeHelper::isFixed(role))
                continue;
            ++fixed;
            QCOMPARE(ThemeHelper::color(role, tokens(false)), ThemeHelper::color(role, tokens(true)));
        }
        QCOMPARE(fixed, 14);
        QVERIFY(!ThemeHelper::roleFromName("getNoSuchColor"));

        Theme theme;
        theme.setMode(ThemeMode::Dark);
        QCOMPARE(ThemeHelper::getDesktopTextColor(theme), QColor::fromRgba(0xFFE0E0E0));
        QCOMPARE(ThemeHelper::getDesktopHoverTileColor(theme), ThemeHelper::getPlatformDivider4Color(theme));
        QCOMPARE(ThemeHelper::getDesktopAppBarColor(), QColor::fromRgba(0xFF0D151E));
        QCOMPARE(ThemeHelper::getDesktopCardColor(theme), argb(0xFF252525));
        QVERIFY(ThemeHelper::isDarkMode(theme));
        QVERIFY(!ThemeHelper::isLightMode(theme));
        theme.setMode(ThemeMode::Light);
        QCOMPARE(ThemeHelper::getPlatformBrightness(theme), Brightness::Light);
        QCOMPARE(ThemeHelper::getDesktopTextColor(theme), QColor::fromRgba(0xFF2A2A2A));
    }

    // Values read from the theme data follow it at the call: a different scaffold moves the dark
    // desktop background but not the light one; an unset value gives nothing where the role may
    // be unset.
    void rolesFollowTheThemeData()
    {
        ThemeTokens light = ThemeTokens::lightSet();
        ThemeTokens dark = ThemeTokens::darkSet();
        light.scaffoldBackground = dark.scaffoldBackground = QColor::fromRgba(0xFF123456);
        QCOMPARE(ThemeHelper::color(ThemeRole::getDesktopBackgroundColor, light), QColor::fromRgba(0xFFF9F9F9));
        QCOMPARE(ThemeHelper::color(ThemeRole::getDesktopBackgroundColor, dark), QColor::fromRgba(0xFF123456));

        light.largeTitleText.reset();
        light.cardColor.reset();
        light.selectedListTileColor.reset();
        QCOMPARE(ThemeHelper::roleColor(ThemeRole::getPlatformSecondTextThemeColor, light), kNone);
        QCOMPARE(ThemeHelper::roleColor(ThemeRole::getDesktopCardColor, light), kNone);
        QCOMPARE(ThemeHelper::roleColor(ThemeRole::getSelectedListItem, light), kNone);
        QVERIFY(ThemeHelper::mayBeUnset(ThemeRole::getSelectedListItem));
        QVERIFY(!ThemeHelper::mayBeUnset(ThemeRole::getDesktopSelectedListTileColor));
    }

    void shapes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("topLeft");
        QTest::addColumn<double>("topRight");
        QTest::addColumn<double>("bottomLeft");
        QTest::addColumn<double>("bottomRight");
        QTest::newRow("roundShapeTile") << "roundShapeTile" << 12.5 << 12.5 << 12.5 << 12.5;
        QTest::newRow("roundTopLeftRightOnly") << "roundTopLeftRightOnly" << 12.5 << 12.5 << 0.0 << 0.0;
        QTest::newRow("roundBottomLeftRightOnly") << "roundBottomLeftRightOnly" << 0.0 << 0.0 << 12.5 << 12.5;
        QTest::newRow("roundTopLeftOnly") << "roundTopLeftOnly" << 12.5 << 0.0 << 0.0 << 0.0;
        QTest::newRow("halfRoundShapeTile") << "halfRoundShapeTile" << 6.5 << 6.5 << 6.5 << 6.5;
    }
    // Each shape's corners, as drawn (a point just inside a rounded corner is outside the
    // outline, inside a square one it is in) and as the style sheet writes them, in both themes.
    void shapes()
    {
        QFETCH(QString, name);
        QFETCH(double, topLeft);
        QFETCH(double, topRight);
        QFETCH(double, bottomLeft);
        QFETCH(double, bottomRight);
        const TileShape* shape = nullptr;
        for (const TileShape* candidate : TileShape::all())
            if (QLatin1String(candidate->name) == name)
                shape = candidate;
        QVERIFY(shape);
        QCOMPARE(shape->radiusAt(TileShape::TopLeft), topLeft);
        QCOMPARE(shape->radiusAt(TileShape::TopRight), topRight);
        QCOMPARE(shape->radiusAt(TileShape::BottomLeft), bottomLeft);
        QCOMPARE(shape->radiusAt(TileShape::BottomRight), bottomRight);

        const QRectF box(0, 0, 100, 60);
        const QPainterPath outline = shape->path(box);
        const QList<std::pair<QPointF, double>> corners{{{1, 1}, topLeft}, {{99, 1}, topRight}, {{1, 59}, bottomLeft}, {{99, 59}, bottomRight}};
        for (const auto& [point, radius] : corners)
            QCOMPARE(outline.contains(point), radius == 0);
        QVERIFY(outline.contains(box.center()));

        for (bool dark : {false, true}) {
            const QString sheet = ThemeStyle::styleSheet(tokens(dark));
            const QString rule = QStringLiteral("*[tileShape=\"%1\"] {").arg(name);
            const int at = sheet.indexOf(rule);
            QVERIFY2(at >= 0, qPrintable(rule));
            const QString body = sheet.mid(at, sheet.indexOf(QLatin1Char('}'), at) - at);
            QVERIFY2(body.contains(QStringLiteral("border-top-left-radius: %1px").arg(topLeft)), qPrintable(body));
            QVERIFY2(body.contains(QStringLiteral("border-bottom-right-radius: %1px").arg(bottomRight)), qPrintable(body));
        }
    }

    void groupedTiles_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("shape");
        QTest::newRow("single") << 0 << 1 << "roundShapeTile";
        QTest::newRow("first of three") << 0 << 3 << "roundTopLeftRightOnly";
        QTest::newRow("middle") << 1 << 3 << "";
        QTest::newRow("last of three") << 2 << 3 << "roundBottomLeftRightOnly";
        QTest::newRow("outside") << 3 << 3 << "";
    }
    void groupedTiles()
    {
        QFETCH(int, index);
        QFETCH(int, count);
        QFETCH(QString, shape);
        const TileShape* chosen = TileShape::forGroupPosition(index, count);
        QCOMPARE(chosen ? QString::fromLatin1(chosen->name) : QString(), shape);
        // Shapes are built once and shared.
        QCOMPARE(&ThemeHelper::roundShapeTile(), &TileShape::roundShapeTile());
        QCOMPARE(ThemeTokens::lightSet().cardShape, &TileShape::roundShapeTile());
    }

    void darkenOrBrighten_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QRgb>("in");
        QTest::addColumn<QRgb>("out");
        QTest::newRow("red, light: lighter") << false << QRgb(0xFFFF1A1A) << QRgb(0xFFFFB3B3);
        QTest::newRow("red, dark: darker") << true << QRgb(0xFFF20000) << QRgb(0xFF590000);
        QTest::newRow("near black, dark: stops at 0") << true << QRgb(0xFF1C1C1C) << QRgb(0xFF000000);
        QTest::newRow("white, light: stays") << false << QRgb(0xFFFFFFFF) << QRgb(0xFFFFFFFF);
        QTest::newRow("alpha kept") << false << QRgb(0x80FF1A1A) << QRgb(0x80FFB3B3);
        QTest::newRow("green hue kept") << false << QRgb(0xFF61AA30) << QRgb(0xFFB2E093);
    }
    void darkenOrBrighten()
    {
        QFETCH(bool, dark);
        QFETCH(QRgb, in);
        QFETCH(QRgb, out);
        QCOMPARE(QString::number(ThemeHelper::darkenOrBrightenColor(dark, QColor::fromRgba(in)).rgba(), 16), QString::number(out, 16));
    }

    void avatarColor_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRgb>("color");
        QTest::newRow("abc: 294, index 6") << "abc" << QRgb(0xFF27AE60);
        QTest::newRow("A: 65, index 11") << "A" << QRgb(0xFFE67E22);
        QTest::newRow("one character outside the basic plane counts once") << QString::fromUcs4(U"\U0001F600") << QRgb(0xFFF1C40F);
        QTest::newRow("empty: black") << "" << QRgb(0xFF000000);
        QTest::newRow("index 0") << QString(QChar(18 * 4)) << QRgb(0xFF1ABC9C);
        QTest::newRow("index 17") << QString(QChar(17)) << QRgb(0xFF7F8C8D);
    }
    void avatarColor()
    {
        QFETCH(QString, name);
        QFETCH(QRgb, color);
        QCOMPARE(ThemeHelper::getAvatarRandomColor(name), QColor::fromRgba(color));
        QCOMPARE(ThemeHelper::avatarColors().size(), 18);
    }

    void cardIcon_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<uint>("glyph");
        QTest::newRow("visa") << "visa" << 0xF1F0u;
        QTest::newRow("maestro and mastercard share a glyph") << "maestro" << 0xF1F1u;
        QTest::newRow("mastercard") << "mastercard" << 0xF1F1u;
        QTest::newRow("american_express") << "american_express" << 0xF1F3u;
        QTest::newRow("jcb") << "jcb" << 0xF24Bu;
        QTest::newRow("case counts") << "Visa" << 0u;
        QTest::newRow("empty") << "" << 0u;
    }
    void cardIcon()
    {
        QFETCH(QString, type);
        QFETCH(uint, glyph);
        const auto icon = ThemeHelper::getCreditCardIconFromType(type);
        QCOMPARE(icon ? uint(icon->codePoint) : 0u, glyph);
        if (icon) {
            QCOMPARE(icon->font, IconFont::FontAwesomeBrands);
            QCOMPARE(icon->size, 24.0);
            QCOMPARE(icon->color, QColor(Qt::white));
        }
    }

    void treeFontSize_data()
    {
        QTest::addColumn<int>("setting");
        QTest::addColumn<double>("size");
        QTest::newRow("0 small") << 0 << 12.0;
        QTest::newRow("1 medium") << 1 << 14.0;
        QTest::newRow("2 large") << 2 << 16.0;
        QTest::newRow("7 medium") << 7 << 14.0;
        QTest::newRow("-1 medium") << -1 << 14.0;
    }
    void treeFontSize()
    {
        QFETCH(int, setting);
        QFETCH(double, size);
        QCOMPARE(ThemeHelper::getTreeFontSize(tokens(false), setting), size);
        QCOMPARE(ThemeHelper::getTreeFontSize(tokens(true), setting), size);
    }

    // "themeValue" as the settings screens and both windows read it. The desktop prefers dark
    // here; the theme starts in dark mode so that an ignored value shows.
    void loadTheme_data()
    {
        QTest::addColumn<QJsonValue>("stored");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("dark");
        QTest::newRow("absent: the system's, dark") << QJsonValue(QJsonValue::Undefined) << int(ThemeMode::System) << true;
        QTest::newRow("0 light") << QJsonValue(0) << int(ThemeMode::Light) << false;
        QTest::newRow("1 dark") << QJsonValue(1) << int(ThemeMode::Dark) << true;
        QTest::newRow("2 system") << QJsonValue(2) << int(ThemeMode::System) << true;
        QTest::newRow("5 changes nothing") << QJsonValue(5) << int(ThemeMode::Dark) << true;
        QTest::newRow("a text changes nothing") << QJsonValue(QStringLiteral("0")) << int(ThemeMode::Dark) << true;
        QTest::newRow("a fraction changes nothing") << QJsonValue(0.5) << int(ThemeMode::Dark) << true;
    }
    void loadTheme()
    {
        QFETCH(QJsonValue, stored);
        QFETCH(int, mode);
        QFETCH(bool, dark);
        QTemporaryDir folder;
        PreferenceService preferences(folder.path());
        if (!stored.isUndefined())
            QVERIFY(preferences.setPlainValue(QStringLiteral("themeValue"), stored));
        Theme theme;
        theme.systemColorScheme()->setPrefersDarkForTesting(true);
        theme.setMode(ThemeMode::Dark);
        theme.loadTheme(preferences);
        QCOMPARE(int(theme.mode()), mode);
        QCOMPARE(theme.isDark(), dark);
        QCOMPARE(QApplication::palette().color(QPalette::Window), QColor::fromRgba(dark ? 0xFF1A1A1A : 0xFFF0F6FB));
    }

    // Choosing dark stores 1; reopening the settings applies it again. The chosen mode is
    // announced once per change (the tray window follows it); the system mode follows the desktop.
    void chooseStoreAndFollow()
    {
        QTemporaryDir folder;
        PreferenceService preferences(folder.path());
        Theme theme;
        theme.systemColorScheme()->setPrefersDarkForTesting(false);
        QSignalSpy modes(&theme, &Theme::modeChanged);
        theme.setMode(ThemeMode::Dark);
        theme.setMode(ThemeMode::Dark);
        QCOMPARE(modes.count(), 1);
        QVERIFY(Theme::setThemeSP(preferences, ThemeMode::Dark));
        QCOMPARE(preferences.plainValue(QStringLiteral("themeValue")), QJsonValue(1));

        Theme reopened;
        reopened.loadTheme(preferences);
        QVERIFY(reopened.isDark());

        theme.setMode(ThemeMode::System);
        QVERIFY(!theme.isDark());
        QSignalSpy changed(&theme, &Theme::changed);
        theme.systemColorScheme()->setPrefersDarkForTesting(true);
        QVERIFY(theme.isDark());
        QCOMPARE(changed.count(), 1);
        theme.setMode(ThemeMode::Light);
        theme.systemColorScheme()->setPrefersDarkForTesting(false);
        theme.systemColorScheme()->setPrefersDarkForTesting(true);
        QVERIFY(!theme.isDark());
    }

    // The application palette and font come from the theme in force.
    void paletteAndFont_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void paletteAndFont()
    {
        QFETCH(bool, dark);
        Theme theme;
        theme.setMode(dark ? ThemeMode::Dark : ThemeMode::Light);
        const QPalette palette = QApplication::palette();
        QCOMPARE(palette.color(QPalette::Window), ThemeHelper::getPlatformBackgroundColor(theme));
        QCOMPARE(palette.color(QPalette::WindowText), ThemeHelper::getPlatformTextThemeColor(theme));
        QCOMPARE(palette.color(QPalette::Highlight), ThemeHelper::getPrimaryColor(theme));
        QCOMPARE(palette.color(QPalette::Disabled, QPalette::Text), ThemeHelper::getDisabledColor(theme));
        QCOMPARE(QApplication::font().family(), QStringLiteral("OpenSans"));
        QCOMPARE(theme.tokens().dividerThickness, 0.7);
    }

    // Controls: a selected, enabled switch takes the theme's colour for thumb and track (light
    // blue 0xFF0068C3, dark pale blue); a disabled or unselected one keeps the toolkit's. The
    // dark theme gives radio buttons no colour of its own; check boxes only when selected and
    // enabled.
    void controls_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QRgb>("active");
        QTest::addColumn<bool>("radioRule");
        QTest::newRow("light") << false << QRgb(0xFF0068C3) << true;
        QTest::newRow("dark") << true << QRgb(0xFFBCDFFF) << false;
    }
    void controls()
    {
        QFETCH(bool, dark);
        QFETCH(QRgb, active);
        QFETCH(bool, radioRule);
        Theme theme;
        theme.setMode(dark ? ThemeMode::Dark : ThemeMode::Light);
        Switch on;
        on.setChecked(true);
        on.ensurePolished();
        QCOMPARE(on.thumbColor(), QColor::fromRgba(active));
        QCOMPARE(on.trackColor().rgb(), QColor::fromRgba(active).rgb());
        Switch disabled;
        disabled.setChecked(true);
        disabled.setEnabled(false);
        disabled.ensurePolished();
        QVERIFY(disabled.thumbColor() != QColor::fromRgba(active));
        Switch off;
        off.ensurePolished();
        QVERIFY(off.thumbColor() != QColor::fromRgba(active));

        const QString sheet = qApp->styleSheet();
        QCOMPARE(sheet.contains(QStringLiteral("QRadioButton::indicator")), radioRule);
        QVERIFY(sheet.contains(QStringLiteral("QCheckBox::indicator:checked:enabled")));
        QVERIFY(!sheet.contains(QStringLiteral("QCheckBox::indicator:disabled")));
        QVERIFY(!sheet.contains(QStringLiteral("QCheckBox::indicator {")));
    }

    // The one sheet: list rows, selected rows, menus and cards in the theme's colours.
    void styleSheetColors_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("selector");
        QTest::addColumn<QString>("declaration");
        QTest::newRow("light selected row") << false << "QListView::item:selected" << "background: #ffedf6ff";
        QTest::newRow("dark selected row") << true << "QListView::item:selected" << "background: #ff143857";
        QTest::newRow("light menu") << false << "QMenu {" << "background: #ffffffff; color: #ff000000; font-size: 14px";
        QTest::newRow("dark menu") << true << "QMenu {" << "background: #ff252525";
        QTest::newRow("light card") << false << "#Card {" << "background: #ffffffff; border-top-left-radius: 12.5px";
        QTest::newRow("dark card") << true << "#Card {" << "background: #ff252525";
        QTest::newRow("dark divider") << true << "#Divider {" << "background: #19ffffff";
        QTest::newRow("dark dialog") << true << "QDialog {" << "background: #ff333333";
        QTest::newRow("light list rows") << false << "QListView::item, QTreeView::item {" << "padding: 3px 10px 3px 10px";
    }
    void styleSheetColors()
    {
        QFETCH(bool, dark);
        QFETCH(QString, selector);
        QFETCH(QString, declaration);
        const QString sheet = ThemeStyle::styleSheet(tokens(dark));
        const int at = sheet.indexOf(selector);
        QVERIFY2(at >= 0, qPrintable(selector));
        const QString rule = sheet.mid(at, sheet.indexOf(QLatin1Char('}'), at) - at);
        QVERIFY2(rule.contains(declaration), qPrintable(rule));
    }
};

KORVANE_TEST_MAIN(TestTheme)
#include "tst_theme.moc"
