#pragma once
// A plain page standing for a view that is not built yet: it names what it stands for, so the
// shell can be walked through end to end.
#include <QWidget>

namespace korvane {

class PlaceholderPage : public QWidget {
    Q_OBJECT
public:
    /// `titleKey`: the localisation key of what the page stands for.
    explicit PlaceholderPage(const QString& titleKey, QWidget* parent = nullptr);
    QString titleKey() const { return m_titleKey; }

private:
    QString m_titleKey;
};

} // namespace korvane
