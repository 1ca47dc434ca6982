#include "state/Theme.h"

#include "platform/SystemColorScheme.h"
#include "state/ThemeHelper.h"
#include "state/ThemeStyle.h"
#include "storage/PreferenceService.h"

#include <QApplication>
#include <QJsonValue>
#include <QLabel>
#include <QPainter>
#include <QVariantAnimation>
#include <QWidget>

namespace korvane {

namespace {
QColor argb(QRgb value) { return QColor::fromRgba(value); }

// The shell frame's flat tokens, from the roles of the theme data.
void fillFrameTokens(ThemeTokens& t)
{
    const auto role = [&t](ThemeRole r) { return ThemeHelper::color(r, t); };
    t.appBar = ThemeHelper::getDesktopAppBarColor();
    t.titleText = argb(0xB3FFFFFF);
    t.background = role(ThemeRole::getPlatformBackgroundColor);
    t.surface = role(ThemeRole::getPlatformCardColor);
    t.text = role(ThemeRole::getDesktopTextColor);
    t.subtitle = role(ThemeRole::getDesktopSubtitleColor);
    t.divider = role(ThemeRole::getPlatformDividerColor);
    t.accent = role(ThemeRole::getPrimaryColor);
    t.success = role(ThemeRole::getSuccessColor);
    t.error = role(ThemeRole::getErrorColor);
    t.badge = argb(0xFFBCDFFF);
    t.badgeText = argb(0xFF000000);
    t.barrier = role(ThemeRole::getPlatformBarrierColor);
    t.buttonHover = argb(0x1FFFFFFF);
    t.buttonDown = argb(0x61FFFFFF);
    t.closeHover = role(ThemeRole::getErrorColor);
    t.closeDown = argb(0xFFB71C1C);
    t.buttonIcon = argb(0xFFFFFFFF);
}
} // namespace

ThemeTokens ThemeTokens::lightSet()
{
    ThemeTokens t;
    t.isDark = false;
    t.fontFamily = QStringLiteral("OpenSans");
    t.primary = argb(0xFF0068C3);
    t.scaffoldBackground = argb(0xFFF0F6FB);
    t.icon = argb(0x99000000);
    t.largeTitleText = argb(0xFF000000);
    t.appBarBackground = argb(0xFFFFFFFF);
    t.appBarIcon = t.appBarActionIcon = t.appBarTitle = argb(0xFF000000);
    t.appBarToolbarTextSet = true;
    t.cardColor = argb(0xFFFFFFFF);
    t.cardShape = &TileShape::roundShapeTile();
    t.dividerColor = argb(0x19000000);
    t.listTileColor = argb(0xFFFFFFFF);
    t.selectedListTileColor = argb(0xFFEDF6FF);
    t.listTileSelectedContent = argb(0xFF000000);
    t.listTileTitle = argb(0xFF000000);
    t.listTileSubtitle = argb(0x99000000);
    t.popupMenuColor = argb(0xFFFFFFFF);
    t.popupMenuText = argb(0xFF000000);
    t.bottomSheetBackground = argb(0xFFFFFFFF);
    t.bottomNavigationBackground = argb(0xFFFFFFFF);
    t.bottomNavigationElevation = 20;
    t.bottomNavigationSelected = argb(0xFF0068C3);
    t.floatingActionButton = argb(0xFF61AA30);
    t.selectionHandle = argb(0xFF3AA3FF);
    t.outlinedButtonForeground = argb(0xFF0068C3);
    t.textButtonForeground = argb(0xFF212121);
    t.textButtonText = argb(0xFFFFFFFF);
    t.checkboxFill = argb(0xFF0068C3);
    t.checkboxCheck = argb(0xFFFFFFFF);
    t.radioFill = argb(0xFF0068C3);
    t.switchThumb = t.switchTrack = argb(0xFF0068C3);
    t.schemePrimary = argb(0xFF0068C3);
    t.schemeOnPrimary = argb(0xFFFFFFFF);
    t.schemeSecondary = argb(0xFF3AA3FF);
    t.schemeOnSecondary = argb(0xFF000000);
    t.schemeTertiary = argb(0xFF0068C3);
    t.schemeError = argb(0xFFB00020);
    t.schemeOnError = argb(0xFFFFFFFF);
    t.schemeSurface = argb(0xFFFFFFFF);
    t.schemeOnSurface = argb(0xFF000000);
    t.schemeBackground = argb(0xFFF5F5F5);
    t.schemeOnBackground = argb(0xFF000000);
    fillFrameTokens(t);
    return t;
}

ThemeTokens ThemeTokens::darkSet()
{
    ThemeTokens t;
    t.isDark = true;
    t.fontFamily = QStringLiteral("OpenSans");
    t.primary = argb(0xFF3AA3FF);
    t.scaffoldBackground = argb(0xFF1A1A1A);
    t.dialogBackground = argb(0xFF333333);
    t.icon = argb(0xFFFFFFFF);
    t.largeTitleText = argb(0xFFFFFFFF);
    t.appBarBackground = argb(0xFF2D2F31);
    t.appBarShadow = argb(0xFF171717);
    t.appBarIcon = t.appBarActionIcon = t.appBarTitle = argb(0xFFFFFFFF);
    t.appBarTitleSpacing = 0;
    t.cardColor = argb(0xFF252525);
    t.cardShape = &TileShape::roundShapeTile();
    t.dividerColor = argb(0x19FFFFFF);
    t.listTileColor = argb(0xFF252525);
    t.selectedListTileColor = argb(0xFF143857);
    t.listTileSelectedContent = argb(0xFFFFFFFF);
    t.listTileTitle = argb(0xFFFFFFFF);
    t.listTileSubtitle = argb(0x99FFFFFF);
    t.listTileSubtitleEllipsis = true;
    t.popupMenuColor = argb(0xFF252525);
    t.bottomSheetBackground = argb(0xFF1F1F1F);
    t.bottomNavigationBackground = argb(0xFF2D2F31);
    t.bottomNavigationElevation = 10;
    t.bottomNavigationSelected = argb(0xFFBCDFFF);
    t.bottomAppBar = argb(0xFFFFFFFF);
    t.floatingActionButton = argb(0xFF6AB934);
    t.selectionHandle = argb(0xFF0087FE);
    t.outlinedButtonForeground = argb(0xFFBCDFFF);
    t.textButtonForeground = argb(0xFFFFFFFF);
    t.textButtonText = argb(0xFFFFFFFF);
    t.checkboxFill = argb(0xFF0068C3);
    t.checkboxCheck = argb(0xFFFFFFFF);
    t.switchThumb = t.switchTrack = argb(0xFFBCDFFF);
    t.schemePrimary = argb(0xFFBCDFFF);
    t.schemeOnPrimary = argb(0xFF000000);
    t.schemeSecondary = argb(0xFF0087FE);
    t.schemeOnSecondary = argb(0xFF000000);
    t.schemeError = argb(0xFFF20000);
    t.schemeOnError = argb(0xFF000000);
    t.schemeSurface = argb(0xFF2D2F31);
    t.schemeOnSurface = argb(0xFFFFFFFF);
    t.schemeBackground = argb(0xFF000000);
    t.schemeOnBackground = argb(0xFFFFFFFF);
    fillFrameTokens(t);
    return t;
}

std::optional<ThemeMode> Theme::modeFromStored(qint64 value)
{
    if (value < 0 || value > 2)
        return std::nullopt;
    return ThemeMode(int(value));
}

std::optional<ThemeMode> Theme::modeFromJson(const QJsonValue& value)
{
    if (!value.isDouble() || value.toDouble() != double(value.toInteger()))
        return std::nullopt;
    return modeFromStored(value.toInteger());
}

ThemeMode Theme::storedMode(const PreferenceService& preferences)
{
    return modeFromStored(preferences.integerOr(QStringLiteral("themeValue"))).value_or(ThemeMode::System);
}

Theme::Theme(QObject* parent) : QObject(parent)
{
    m_system = new SystemColorScheme(this);
    connect(m_system, &SystemColorScheme::changed, this, [this] {
        if (m_mode == ThemeMode::System)
            apply(true);
    });
}

Theme::~Theme() = default;

SystemColorScheme* Theme::systemColorScheme() const { return m_system.data(); }

bool Theme::resolveDark() const
{
    switch (m_mode) {
    case ThemeMode::Light:
        return false;
    case ThemeMode::Dark:
        return true;
    case ThemeMode::System:
        break;
    }
    return m_system && m_system->prefersDark();
}

void Theme::setMode(ThemeMode mode, bool animate)
{
    const bool modeChanges = mode != m_mode;
    m_mode = mode;
    apply(animate);
    if (modeChanges)
        Q_EMIT modeChanged(mode);
}

void Theme::loadTheme(const PreferenceService& preferences)
{
    const QJsonValue stored = preferences.plainValue(QStringLiteral("themeValue"));
    // Absent is the system's choice; anything but 0, 1 and 2 (a text, a fraction, 5) leaves the
    // mode in force.
    const auto mode = stored.isUndefined() || stored.isNull() ? std::optional(ThemeMode::System) : modeFromJson(stored);
    if (mode)
        setMode(*mode);
}

bool Theme::setThemeSP(const PreferenceService& preferences, ThemeMode mode)
{
    return preferences.setPlainValue(QStringLiteral("themeValue"), int(mode));
}

void Theme::apply(bool animate)
{
    const bool dark = resolveDark();
    const bool lookChanges = dark != m_tokens.isDark;
    m_tokens = dark ? ThemeTokens::darkSet() : ThemeTokens::lightSet();
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        if (animate && lookChanges) {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window->isVisible() && window->isWindow() && !window->inherits("QMenu"))
                    crossFade(window, 200);
        }
        // Font, palette and sheet are set only when they change: each setting reaches every
        // widget again.
        QFont font = QApplication::font();
        font.setFamily(m_tokens.fontFamily);
        font.setPixelSize(m_tokens.fontSize);
        if (font != QApplication::font())
            QApplication::setFont(font);
        if (const QPalette palette = ThemeStyle::palette(m_tokens); palette != QApplication::palette())
            QApplication::setPalette(palette);
        // Setting a style sheet polishes every widget again: only when it differs.
        QString sheet = ThemeStyle::styleSheet(m_tokens);
        if (sheet != app->styleSheet())
            app->setStyleSheet(sheet);
    }
    Q_EMIT changed();
}

void crossFade(QWidget* window, int durationMs)
{
    if (!window || !window->isVisible() || window->size().isEmpty())
        return;
    auto* snapshot = new QLabel(window);
    snapshot->setAttribute(Qt::WA_TransparentForMouseEvents);
    const QPixmap picture = window->grab();
    snapshot->setPixmap(picture);
    snapshot->setGeometry(window->rect());
    snapshot->show();
    snapshot->raise();
    auto* animation = new QVariantAnimation(snapshot);
    animation->setDuration(durationMs);
    animation->setStartValue(1.0);
    animation->setEndValue(0.0);
    QObject::connect(animation, &QVariantAnimation::valueChanged, snapshot, [snapshot, picture](const QVariant& v) {
        QPixmap faded(picture.size());
        faded.setDevicePixelRatio(picture.devicePixelRatio());
        faded.fill(Qt::transparent);
        QPainter painter(&faded);
        painter.setOpacity(v.toDouble());
        painter.drawPixmap(0, 0, picture);
        painter.end();
        snapshot->setPixmap(faded);
    });
    QObject::connect(animation, &QVariantAnimation::finished, snapshot, &QObject::deleteLater);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace korvane
