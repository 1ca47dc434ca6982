#include "state/ThemeStyle.h"

#include "state/Theme.h"
#include "state/ThemeHelper.h"
#include "state/TileShape.h"

#include <algorithm>

namespace korvane {

namespace {
QString css(const QColor& color) { return color.name(QColor::HexArgb); }
// Lengths keep their fraction (12.5, 0.7); the style engine rounds what it cannot draw finer.
QString px(double value) { return QString::number(value, 'g', 6) + QStringLiteral("px"); }

class SheetWriter {
public:
    explicit SheetWriter(const ThemeTokens& tokens) : m_tokens(tokens) {}
    QString role(ThemeRole r) const { return css(ThemeHelper::color(r, m_tokens)); }
    void rule(const QString& selector, const QString& body) { m_sheet += selector + QStringLiteral(" { ") + body + QStringLiteral(" }\n"); }
    QString text() const { return m_sheet; }

private:
    const ThemeTokens& m_tokens;
    QString m_sheet;
};

QString corners(const TileShape& shape)
{
    return QStringLiteral("border-top-left-radius: %1; border-top-right-radius: %2; border-bottom-left-radius: %3; "
                          "border-bottom-right-radius: %4;")
        .arg(px(shape.radiusAt(TileShape::TopLeft)), px(shape.radiusAt(TileShape::TopRight)),
             px(shape.radiusAt(TileShape::BottomLeft)), px(shape.radiusAt(TileShape::BottomRight)));
}
} // namespace

QPalette ThemeStyle::palette(const ThemeTokens& t)
{
    const auto role = [&t](ThemeRole r) { return ThemeHelper::color(r, t); };
    QPalette p;
    const QColor text = role(ThemeRole::getPlatformTextThemeColor);
    const QColor card = role(ThemeRole::getPlatformCardColor);
    p.setColor(QPalette::Window, role(ThemeRole::getPlatformBackgroundColor));
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, card);
    p.setColor(QPalette::AlternateBase, role(ThemeRole::getPlatformListTile2Color));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, card);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, role(ThemeRole::getErrorColor));
    p.setColor(QPalette::Highlight, t.primary);
    p.setColor(QPalette::HighlightedText, t.isDark ? QColor(Qt::black) : QColor(Qt::white));
    p.setColor(QPalette::Link, t.primary);
    p.setColor(QPalette::LinkVisited, t.primary);
    p.setColor(QPalette::PlaceholderText, role(ThemeRole::getPlatformHintThemeColor));
    p.setColor(QPalette::ToolTipBase, role(ThemeRole::getPlatformButtonsColor));
    p.setColor(QPalette::ToolTipText, role(ThemeRole::getPlatformListTileColor));
    p.setColor(QPalette::Light, role(ThemeRole::getPlatformDivider3Color));
    p.setColor(QPalette::Midlight, role(ThemeRole::getPlatformDivider2Color));
    p.setColor(QPalette::Mid, role(ThemeRole::getPlatformChipColor));
    p.setColor(QPalette::Dark, role(ThemeRole::getPlatformButtonsColor));
    p.setColor(QPalette::Shadow, role(ThemeRole::getPlatformBarrierColor));
    const QColor disabled = role(ThemeRole::getDisabledColor);
    for (QPalette::ColorRole r : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, r, disabled);
    return p;
}

QString ThemeStyle::styleSheet(const ThemeTokens& t)
{
    SheetWriter s(t);
    using R = ThemeRole;
    const QString primary = css(t.primary);
    const QString card = s.role(R::getPlatformCardColor);
    const QString divider = s.role(R::getPlatformDividerColor);

    // Pages, dialogs and text selection.
    s.rule(QStringLiteral("QDialog"), QStringLiteral("background: %1;").arg(css(t.dialogBackground.value_or(card))));
    s.rule(QStringLiteral("QLineEdit, QTextEdit, QPlainTextEdit"),
           QStringLiteral("selection-background-color: %1;").arg(css(t.selectionHandle)));
    s.rule(QStringLiteral("QToolTip"), QStringLiteral("background: %1; color: %2; border: none; padding: 4px 8px;")
                                           .arg(s.role(R::getPlatformButtonsColor), s.role(R::getPlatformListTileColor)));

    // Cards and grouped tiles: the card colour or the list-tile colour, in their shapes.
    s.rule(QStringLiteral("#%1").arg(QLatin1String(cardName)),
           QStringLiteral("background: %1; %2").arg(card, corners(*t.cardShape)));
    for (const TileShape* shape : TileShape::all())
        s.rule(QStringLiteral("*[%1=\"%2\"]").arg(QLatin1String(shapeProperty), QLatin1String(shape->name)),
               QStringLiteral("background: %1; %2").arg(s.role(R::getDesktopListTileColor), corners(*shape)));
    s.rule(QStringLiteral("*[%1=\"%2\"]").arg(QLatin1String(shapeProperty), QLatin1String(squareTile)),
           QStringLiteral("background: %1; border-radius: 0;").arg(s.role(R::getDesktopListTileColor)));

    // Dividers: no space around them, 0.7 thick (drawn one device pixel where the engine rounds).
    s.rule(QStringLiteral("#%1").arg(QLatin1String(dividerName)),
           QStringLiteral("background: %1; border: none; margin: %2; min-height: %3; max-height: %3;")
               .arg(divider, px(t.dividerSpace), px(std::max(1.0, t.dividerThickness))));

    // Lists, trees and tables: their rows, hovered and selected rows.
    s.rule(QStringLiteral("QListView, QTreeView, QTableView"),
           QStringLiteral("background: %1; color: %2; border: none; outline: none;").arg(s.role(R::getDesktopListTileColor), css(t.listTileTitle)));
    s.rule(QStringLiteral("QListView::item, QTreeView::item"),
           QStringLiteral("padding: %1px %2px %3px %4px; color: %5; background: transparent; border: none;")
               .arg(t.listTilePadding.top())
               .arg(t.listTilePadding.right())
               .arg(t.listTilePadding.bottom())
               .arg(t.listTilePadding.left())
               .arg(css(t.listTileTitle)));
    s.rule(QStringLiteral("QListView::item:hover, QTreeView::item:hover, QTableView::item:hover"),
           QStringLiteral("background: %1;").arg(s.role(R::getBackgroundHoverColorListTile)));
    s.rule(QStringLiteral("QListView::item:selected, QTreeView::item:selected, QTableView::item:selected"),
           QStringLiteral("background: %1; color: %2;").arg(s.role(R::getDesktopSelectedListTileColor), css(t.listTileSelectedContent)));
    s.rule(QStringLiteral("QHeaderView::section"), QStringLiteral("background: %1; color: %2; border: none; padding: 4px 10px;")
                                                       .arg(s.role(R::getPlatformHeaderTableColor), s.role(R::getPlatformSectionTitleColor)));

    // Menus.
    s.rule(QStringLiteral("QMenu"), QStringLiteral("background: %1; color: %2; font-size: %3px; border: 1px solid %4; padding: 4px 0;")
                                        .arg(css(t.popupMenuColor), css(t.popupMenuText.value_or(t.listTileTitle)))
                                        .arg(t.popupMenuTextSize)
                                        .arg(s.role(R::getBorderColor)));
    s.rule(QStringLiteral("QMenu::item"), QStringLiteral("padding: 8px 24px 8px 16px; background: transparent;"));
    s.rule(QStringLiteral("QMenu::item:selected"), QStringLiteral("background: %1;").arg(s.role(R::getBackgroundHoverColorListTile)));
    s.rule(QStringLiteral("QMenu::item:disabled"), QStringLiteral("color: %1;").arg(s.role(R::getDisabledColor)));
    s.rule(QStringLiteral("QMenu::separator"), QStringLiteral("height: 1px; background: %1; margin: 4px 0;").arg(divider));

    // Buttons.
    s.rule(QStringLiteral("QPushButton#PrimaryButton"),
           QStringLiteral("background: %1; color: white; border: none; border-radius: %2px; padding: 8px 16px;").arg(primary).arg(t.radius));
    s.rule(QStringLiteral("QPushButton#%1").arg(QLatin1String(outlinedButtonName)),
           QStringLiteral("background: transparent; color: %1; border: 1px solid %1; border-radius: 4px; padding: 7px 15px;")
               .arg(css(t.outlinedButtonForeground)));
    s.rule(QStringLiteral("QPushButton#%1").arg(QLatin1String(textButtonName)),
           QStringLiteral("background: transparent; color: %1; border: none; font-size: %2px; font-weight: %3; padding: 8px;")
               .arg(css(t.textButtonForeground))
               .arg(t.textButtonSize)
               .arg(t.textButtonWeight));
    s.rule(QStringLiteral("QPushButton#%1").arg(QLatin1String(floatingActionButtonName)),
           QStringLiteral("background: %1; color: white; border: none; border-radius: 28px; min-width: 56px; min-height: 56px;")
               .arg(css(t.floatingActionButton)));
    s.rule(QStringLiteral("QLabel#Link"), QStringLiteral("color: %1; text-decoration: underline;").arg(primary));

    // Check boxes, radio buttons and switches: a selected, enabled control takes the theme's
    // colour; other states keep the toolkit's.
    if (t.checkboxFill) {
        s.rule(QStringLiteral("QCheckBox::indicator:checked:enabled"),
               QStringLiteral("background: %1; border: 1px solid %1; border-radius: 2px; image: url(:/images/check_mark.svg); width: 14px; height: 14px;")
                   .arg(css(*t.checkboxFill)));
    }
    if (t.radioFill) {
        s.rule(QStringLiteral("QRadioButton::indicator:checked:enabled"),
               QStringLiteral("border: 2px solid %1; border-radius: 8px; width: 12px; height: 12px; "
                              "background: qradialgradient(cx:0.5, cy:0.5, radius:0.5, fx:0.5, fy:0.5, stop:0 %1, stop:0.5 %1, stop:0.56 transparent);")
                   .arg(css(*t.radioFill)));
    }
    if (t.switchThumb && t.switchTrack) {
        s.rule(QStringLiteral("korvane--Switch"), QStringLiteral("qproperty-activeThumbColor: %1; qproperty-activeTrackColor: %2;")
                                                      .arg(css(*t.switchThumb), css(*t.switchTrack)));
    }

    // Phone bars and sheets.
    s.rule(QStringLiteral("#AppBar"), QStringLiteral("background: %1; min-height: %2px; max-height: %2px;")
                                          .arg(s.role(R::getPlatformAppBarColor))
                                          .arg(t.toolbarHeight));
    s.rule(QStringLiteral("#AppBar QLabel"), QStringLiteral("color: %1; font-size: %2px; font-weight: %3;")
                                                 .arg(css(t.appBarTitle))
                                                 .arg(t.appBarTitleSize)
                                                 .arg(t.appBarTitleWeight));
    s.rule(QStringLiteral("#%1").arg(QLatin1String(bottomSheetName)), QStringLiteral("background: %1; %2")
                                                                          .arg(css(t.bottomSheetBackground), corners(TileShape::roundTopLeftRightOnly())));
    s.rule(QStringLiteral("#%1").arg(QLatin1String(bottomNavigationName)),
           QStringLiteral("background: %1; border-top: 1px solid %2;").arg(css(t.bottomNavigationBackground), divider));
    s.rule(QStringLiteral("#%1 QToolButton").arg(QLatin1String(bottomNavigationName)),
           QStringLiteral("background: transparent; border: none; font-size: %1px;").arg(t.bottomNavigationLabelSize));
    s.rule(QStringLiteral("#%1 QToolButton:checked").arg(QLatin1String(bottomNavigationName)),
           QStringLiteral("color: %1; font-weight: %2;").arg(css(t.bottomNavigationSelected)).arg(t.bottomNavigationSelectedWeight));
    s.rule(QStringLiteral("#OfflineBanner"), QStringLiteral("background: %1; color: white; padding: 4px;").arg(s.role(R::getErrorColor)));

    // The desktop frame: title bar, its menus and window buttons, the status bar.
    s.rule(QStringLiteral("#TitleBar, #TitleBar QMenuBar, #TitleBarDrag, #WindowButtons"), QStringLiteral("background: %1;").arg(css(t.appBar)));
    s.rule(QStringLiteral("#TitleBar QLabel#TitleText"), QStringLiteral("color: %1; font-size: %2px;").arg(css(t.titleText)).arg(t.smallFontSize));
    s.rule(QStringLiteral("#TitleBar QMenuBar"),
           QStringLiteral("color: %1; font-size: %2px; border: none;").arg(css(t.titleText)).arg(t.smallFontSize));
    s.rule(QStringLiteral("#TitleBar QMenuBar::item"), QStringLiteral("padding: 7px 10px; background: transparent; color: %1;").arg(css(t.titleText)));
    s.rule(QStringLiteral("#TitleBar QMenuBar::item:selected"), QStringLiteral("background: %1;").arg(css(t.buttonHover)));
    s.rule(QStringLiteral("#ReadOnlyBadge"), QStringLiteral("background: %1; color: %2; border-radius: %3px; padding: 2px 8px; font-size: %4px;")
                                                 .arg(css(t.badge), css(t.badgeText))
                                                 .arg(t.radius)
                                                 .arg(t.smallFontSize));
    s.rule(QStringLiteral("#WindowButton, #CloseButton"), QStringLiteral("background: transparent; border: none;"));
    s.rule(QStringLiteral("#WindowButton:hover"), QStringLiteral("background: %1;").arg(css(t.buttonHover)));
    s.rule(QStringLiteral("#WindowButton:pressed"), QStringLiteral("background: %1;").arg(css(t.buttonDown)));
    s.rule(QStringLiteral("#CloseButton:hover"), QStringLiteral("background: %1;").arg(css(t.closeHover)));
    s.rule(QStringLiteral("#CloseButton:pressed"), QStringLiteral("background: %1;").arg(css(t.closeDown)));
    s.rule(QStringLiteral("#StatusBar"), QStringLiteral("background: %1; border-top: 1px solid %2; color: %3; font-size: %4px;")
                                             .arg(css(t.surface), divider, css(t.subtitle))
                                             .arg(t.smallFontSize));
    s.rule(QStringLiteral("#PlaceholderTitle"), QStringLiteral("color: %1; font-size: 22px; font-weight: 600;").arg(css(t.text)));
    s.rule(QStringLiteral("#PlaceholderText"), QStringLiteral("color: %1;").arg(css(t.subtitle)));
    return s.text();
}

} // namespace korvane
