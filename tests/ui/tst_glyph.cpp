// Icons by code point: the program's icon font table against the installed fonts, the other two
// icon fonts, drawing, the cache and the record of unmapped glyphs; the fonts and the toolkit's
// translations.
#include "core/AppLocalizations.h"
#include "state/ThemeHelper.h"
#include "support/TestMain.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/Glyph.h"
#include "ui/kit/GlyphTable.h"
#include "ui/kit/ToolkitTranslations.h"

#include <QDialogButtonBox>
#include <QFontInfo>
#include <QPushButton>
#include <QRawFont>
#include <QSet>

using namespace korvane;

namespace {
// Pixels drawn (not transparent) and whether all of them carry the colour.
struct Ink {
    int pixels = 0;
    bool onlyColor = true;
};

Ink inkOf(const QPixmap& picture, const QColor& color)
{
    const QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) == 0)
                continue;
            ++ink.pixels;
            if (qAlpha(pixel) == 255 && (pixel & 0xFFFFFF) != (color.rgb() & 0xFFFFFF))
                ink.onlyColor = false;
        }
    return ink;
}
} // namespace

class TestGlyph : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY2(Fonts::install().isEmpty(), qPrintable(Fonts::install().join(QStringLiteral(", ")))); }
    void init() { Glyph::takeUnmapped(); }

    // Every code point of the program's icon font draws a glyph the installed font really has;
    // names are unique.
    void tableAgainstTheInstalledFont()
    {
        const QRawFont material = QRawFont::fromFont(QFont(Fonts::materialFamily()));
        QVERIFY(material.isValid());
        QCOMPARE(material.familyName(), Fonts::materialFamily());
        QSet<QString> names;
        char32_t previous = 0;
        for (const GlyphRow& row : GlyphTable::rows()) {
            QVERIFY2(material.supportsCharacter(uint(row.material)), qPrintable(row.name.toString()));
            QVERIFY2(!names.contains(row.name.toString()), qPrintable(row.name.toString()));
            names.insert(row.name.toString());
            QVERIFY(row.codePoint > previous);
            previous = row.codePoint;
        }
        const QRawFont awesome = QRawFont::fromFont(QFont(Fonts::fontAwesomeFamily()));
        for (const char* type : {"visa", "american_express", "maestro", "discover", "diners_club", "jcb"})
            QVERIFY2(awesome.supportsCharacter(uint(ThemeHelper::getCreditCardIconFromType(QString::fromLatin1(type))->codePoint)), type);
    }

    void resolve_data()
    {
        QTest::addColumn<int>("font");
        QTest::addColumn<uint>("codePoint");
        QTest::addColumn<QString>("family");
        QTest::addColumn<uint>("drawn");
        const QString material = Fonts::materialFamily();
        QTest::newRow("copy") << int(IconFont::VarnholtIcons) << 0xE94Cu << material << 0xF18Fu;
        QTest::newRow("the app's logo") << int(IconFont::VarnholtIcons) << 0xED77u << material << 0xF499u;
        QTest::newRow("first of the table") << int(IconFont::VarnholtIcons) << 0xE902u << material << 0xF463u;
        QTest::newRow("last of the table") << int(IconFont::VarnholtIcons) << 0xEE13u << material << 0xF237u;
        QTest::newRow("not in the table") << int(IconFont::VarnholtIcons) << 0xE001u << "" << 0u;
        QTest::newRow("brand") << int(IconFont::FontAwesomeBrands) << 0xF1F0u << Fonts::fontAwesomeFamily() << 0xF1F0u;
        QTest::newRow("brand outside the font") << int(IconFont::FontAwesomeBrands) << 0xE94Cu << "" << 0u;
        QTest::newRow("offline downloaded (cloud check)") << int(IconFont::MaterialCommunityIcons) << 983392u << material << 0xF160u;
        QTest::newRow("first community icon") << int(IconFont::MaterialCommunityIcons) << 0xF0001u << material << 0xF001u;
        QTest::newRow("community icon newer than the font") << int(IconFont::MaterialCommunityIcons) << 0xF1000u << "" << 0u;
        QTest::newRow("below the community icons") << int(IconFont::MaterialCommunityIcons) << 0xF160u << "" << 0u;
    }
    void resolve()
    {
        QFETCH(int, font);
        QFETCH(uint, codePoint);
        QFETCH(QString, family);
        QFETCH(uint, drawn);
        const auto source = Glyph::resolve(IconFont(font), char32_t(codePoint));
        QCOMPARE(source ? source->family : QString(), family);
        QCOMPARE(source ? uint(source->codePoint) : 0u, drawn);
    }

    // A mapped glyph draws ink in its colour only, in a square of its size; the same request
    // comes from the cache, another colour does not.
    void drawsAndCaches_data()
    {
        QTest::addColumn<int>("font");
        QTest::addColumn<uint>("codePoint");
        QTest::newRow("own font") << int(IconFont::VarnholtIcons) << 0xE94Cu;
        QTest::newRow("brand") << int(IconFont::FontAwesomeBrands) << 0xF1F0u;
        QTest::newRow("community icon") << int(IconFont::MaterialCommunityIcons) << 983392u;
    }
    void drawsAndCaches()
    {
        QFETCH(int, font);
        QFETCH(uint, codePoint);
        const QColor blue = QColor::fromRgba(0xFF0068C3);
        const QPixmap picture = Glyph::icon(IconFont(font), char32_t(codePoint), 24, blue);
        QCOMPARE(picture.deviceIndependentSize(), QSizeF(24, 24));
        const Ink ink = inkOf(picture, blue);
        QVERIFY(ink.pixels > 20);
        QVERIFY(ink.pixels < 24 * 24);
        QVERIFY(ink.onlyColor);
        QCOMPARE(Glyph::icon(IconFont(font), char32_t(codePoint), 24, blue).cacheKey(), picture.cacheKey());
        QVERIFY(Glyph::icon(IconFont(font), char32_t(codePoint), 24, Qt::red).cacheKey() != picture.cacheKey());
        QVERIFY(Glyph::takeUnmapped().isEmpty());
    }

    // A glyph without a mapping draws a crossed box and is remembered once, also when it comes
    // from the cache; taking the record empties it.
    void unmappedIsRemembered()
    {
        const QPixmap first = Glyph::icon(0xE001, 20, Qt::black);
        QVERIFY(inkOf(first, Qt::black).pixels > 0);
        Glyph::icon(0xE001, 20, Qt::black);
        Glyph::icon(IconFont::FontAwesomeBrands, 0x41, 20, Qt::black);
        const QList<IconGlyph> missing = Glyph::takeUnmapped();
        QCOMPARE(missing.size(), 2);
        QCOMPARE(uint(missing[0].codePoint), 0xE001u);
        QCOMPARE(missing[1].font, IconFont::FontAwesomeBrands);
        Glyph::icon(0xE001, 20, Qt::black);
        QCOMPARE(Glyph::takeUnmapped().size(), 1);
        QVERIFY(Glyph::takeUnmapped().isEmpty());
        QCOMPARE(Glyph::name(0xE94C), QStringLiteral("copy"));
        QCOMPARE(Glyph::name(0xE001), QString());
    }

    // The cache stays bounded however many different pictures are asked for.
    void cacheIsBounded()
    {
        Glyph::clearCache();
        for (int size = 1; size <= 100; ++size)
            for (int shade = 0; shade < 50; ++shade)
                Glyph::icon(0xE94C, size, QColor(shade, 0, 0));
        QVERIFY(Glyph::cachedCount() > 0);
        QVERIFY(Glyph::cachedCount() <= 4096);
    }

    // The themes' family names find the installed fonts.
    void familySubstitutes_data()
    {
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("found");
        QTest::newRow("OpenSans") << "OpenSans" << Fonts::textFamily();
        QTest::newRow("Open Sans") << "Open Sans" << Fonts::textFamily();
        QTest::newRow("FontAwesomeBrands") << "FontAwesomeBrands" << Fonts::fontAwesomeFamily();
        QTest::newRow("MaterialCommunityIcons") << "MaterialCommunityIcons" << Fonts::materialFamily();
    }
    void familySubstitutes()
    {
        QFETCH(QString, asked);
        QFETCH(QString, found);
        QCOMPARE(QFontInfo(QFont(asked)).family(), found);
    }

    void toolkitLocaleNames_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("name");
        QTest::newRow("de") << "de" << "" << "de";
        QTest::newRow("pt-BR") << "pt" << "BR" << "pt_BR";
        QTest::newRow("simplified Chinese") << "zh" << "CHS" << "zh_CN";
        QTest::newRow("traditional Chinese") << "zh" << "CHT" << "zh_TW";
        QTest::newRow("old Hebrew code") << "iw" << "" << "he";
    }
    void toolkitLocaleNames()
    {
        QFETCH(QString, language);
        QFETCH(QString, country);
        QFETCH(QString, name);
        QCOMPARE(ToolkitTranslations::localeName({language, country}), name);
    }

    // The standard buttons speak the program's language; back in English they say Cancel again.
    void toolkitButtonsTranslated()
    {
        QVERIFY(ToolkitTranslations::install({QStringLiteral("de"), QStringLiteral("DE")}));
        {
            QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
            QCOMPARE(box.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Abbrechen"));
        }
        QVERIFY(ToolkitTranslations::install({QStringLiteral("fr"), QString()}));
        {
            QDialogButtonBox box(QDialogButtonBox::Cancel);
            QCOMPARE(box.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Annuler"));
        }
        QVERIFY(ToolkitTranslations::install(LocaleId::english()));
        QDialogButtonBox box(QDialogButtonBox::Cancel);
        QCOMPARE(box.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Cancel"));
        QVERIFY(!ToolkitTranslations::install({QStringLiteral("xx"), QString()}));
    }
};

KORVANE_TEST_MAIN(TestGlyph)
#include "tst_glyph.moc"
