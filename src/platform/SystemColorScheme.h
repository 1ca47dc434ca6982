#pragma once
// The desktop's light or dark preference, read from the desktop settings portal
// (org.freedesktop.appearance color-scheme); without a portal, the lightness of the system
// palette's window colour decides.
#include <QObject>
#include <optional>

class QDBusVariant;

namespace korvane {

class SystemColorScheme : public QObject {
    Q_OBJECT
public:
    explicit SystemColorScheme(QObject* parent = nullptr);

    bool prefersDark() const { return m_dark; }
    /// Reads the preference again; emits changed when it differs.
    void refresh();
    /// Takes `dark` as the desktop's answer, as a change of the setting would (tests).
    void setPrefersDarkForTesting(bool dark);

Q_SIGNALS:
    void changed(bool prefersDark);

private Q_SLOTS:
    void onSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    static std::optional<bool> readPortal();
    bool m_dark = false;
};

} // namespace korvane
