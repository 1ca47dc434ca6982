#include "state/Theme.h"

#include "platform/SystemColorScheme.h"
#include "storage/PreferenceService.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QVariantAnimation>
#include <QWidget>

namespace korvane {

ThemeTokens ThemeTokens::lightSet()
{
    ThemeTokens t;
    t.isDark = false;
    t.appBar = QColor(0xFF1D2B3A);
    t.titleText = QColor::fromRgba(0xB3FFFFFF);
    t.background = QColor(0xFFF4F6F8);
    t.surface = QColor(0xFFFFFFFF);
    t.text = QColor(0xFF1F2933);
    t.subtitle = QColor(0xFF5F6B7A);
    t.divider = QColor(0xFFD9DEE4);
    t.accent = QColor(0xFF0068C3);
    t.success = QColor(0xFF2E7D32);
    t.error = QColor(0xFFD32F2F);
    t.badge = QColor(0xFFBCDFFF);
    t.badgeText = QColor(0xFF000000);
    t.barrier = QColor::fromRgba(0x66333333);
    t.buttonHover = QColor::fromRgba(0x1FFFFFFF);
    t.buttonDown = QColor::fromRgba(0x61FFFFFF);
    t.closeHover = QColor(0xFFD32F2F);
    t.closeDown = QColor(0xFFB71C1C);
    t.buttonIcon = QColor(0xFFFFFFFF);
    return t;
}

ThemeTokens ThemeTokens::darkSet()
{
    ThemeTokens t = lightSet();
    t.isDark = true;
    t.appBar = QColor(0xFF111820);
    t.background = QColor(0xFF1B232C);
    t.surface = QColor(0xFF242E38);
    t.text = QColor(0xFFE6EAEE);
    t.subtitle = QColor(0xFF9AA5B1);
    t.divider = QColor(0xFF3A4652);
    t.accent = QColor(0xFF4DA3F0);
    t.success = QColor(0xFF66BB6A);
    t.error = QColor(0xFFEF5350);
    return t;
}

std::optional<ThemeMode> Theme::modeFromStored(qint64 value)
{
    if (value < 0 || value > 2)
        return std::nullopt;
    return ThemeMode(int(value));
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

void Theme::setMode(ThemeMode mode)
{
    m_mode = mode;
    apply(true);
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
        QApplication::setPalette(palette(m_tokens));
        app->setStyleSheet(styleSheet(m_tokens));
    }
    Q_EMIT changed();
}

QPalette Theme::palette(const ThemeTokens& t)
{
    QPalette p;
    p.setColor(QPalette::Window, t.background);
    p.setColor(QPalette::WindowText, t.text);
    p.setColor(QPalette::Base, t.surface);
    p.setColor(QPalette::AlternateBase, t.background);
    p.setColor(QPalette::Text, t.text);
    p.setColor(QPalette::Button, t.surface);
    p.setColor(QPalette::ButtonText, t.text);
    p.setColor(QPalette::Highlight, t.accent);
    p.setColor(QPalette::HighlightedText, QColor(Qt::white));
    p.setColor(QPalette::Link, t.accent);
    p.setColor(QPalette::PlaceholderText, t.subtitle);
    p.setColor(QPalette::ToolTipBase, t.surface);
    p.setColor(QPalette::ToolTipText, t.text);
    p.setColor(QPalette::Mid, t.divider);
    return p;
}

QString Theme::styleSheet(const ThemeTokens& t)
{
    const auto c = [](const QColor& color) { return color.name(QColor::HexArgb); };
    QString css;
    css += QStringLiteral("QWidget { font-size: %1px; }\n").arg(t.fontSize);
    css += QStringLiteral("#TitleBar, #TitleBar QMenuBar, #TitleBarDrag, #WindowButtons { background: %1; }\n").arg(c(t.appBar));
    css += QStringLiteral("#TitleBar QLabel#TitleText { color: %1; font-size: %2px; }\n").arg(c(t.titleText)).arg(t.smallFontSize);
    css += QStringLiteral("#TitleBar QMenuBar { color: %1; font-size: %2px; border: none; }\n").arg(c(t.titleText)).arg(t.smallFontSize);
    css += QStringLiteral("#TitleBar QMenuBar::item { padding: 8px 10px; background: transparent; color: %1; }\n").arg(c(t.titleText));
    css += QStringLiteral("#TitleBar QMenuBar::item:selected { background: %1; }\n").arg(c(t.buttonHover));
    css += QStringLiteral("QMenu { background: %1; color: %2; font-size: %3px; border: 1px solid %4; }\n")
               .arg(c(t.surface), c(t.text)).arg(t.smallFontSize).arg(c(t.divider));
    css += QStringLiteral("QMenu::item { padding: 4px 18px; }\nQMenu::item:selected { background: %1; color: white; }\n").arg(c(t.accent));
    css += QStringLiteral("QMenu::separator { height: 1px; background: %1; margin: 3px 0; }\n").arg(c(t.divider));
    css += QStringLiteral("#ReadOnlyBadge { background: %1; color: %2; border-radius: %3px; padding: 2px 8px; font-size: %4px; }\n")
               .arg(c(t.badge), c(t.badgeText)).arg(t.radius).arg(t.smallFontSize);
    css += QStringLiteral("#WindowButton { background: transparent; border: none; }\n"
                          "#WindowButton:hover { background: %1; }\n#WindowButton:pressed { background: %2; }\n")
               .arg(c(t.buttonHover), c(t.buttonDown));
    css += QStringLiteral("#CloseButton { background: transparent; border: none; }\n"
                          "#CloseButton:hover { background: %1; }\n#CloseButton:pressed { background: %2; }\n")
               .arg(c(t.closeHover), c(t.closeDown));
    css += QStringLiteral("#StatusBar { background: %1; border-top: 1px solid %2; color: %3; font-size: %4px; }\n")
               .arg(c(t.surface), c(t.divider), c(t.subtitle)).arg(t.smallFontSize);
    css += QStringLiteral("#PlaceholderTitle { color: %1; font-size: 22px; font-weight: 600; }\n"
                          "#PlaceholderText { color: %2; }\n")
               .arg(c(t.text), c(t.subtitle));
    css += QStringLiteral("#AppBar { background: %1; }\n#AppBar QLabel { color: white; font-size: 17px; font-weight: 600; }\n").arg(c(t.accent));
    css += QStringLiteral("#OfflineBanner { background: %1; color: white; padding: 4px; }\n").arg(c(t.error));
    css += QStringLiteral("QPushButton#PrimaryButton { background: %1; color: white; border: none; border-radius: %2px; padding: 8px 16px; }\n")
               .arg(c(t.accent)).arg(t.radius);
    css += QStringLiteral("QLabel#Link { color: %1; text-decoration: underline; }\n").arg(c(t.accent));
    return css;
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
