#pragma once
// An on/off switch: a track with a round thumb. A selected, enabled switch takes the theme's
// colours, which the program's style sheet sets on it (qproperty-activeThumbColor and
// qproperty-activeTrackColor); the other states draw in the palette's colours.
#include <QAbstractButton>
#include <QColor>

namespace korvane {

class Switch : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(QColor activeThumbColor READ activeThumbColor WRITE setActiveThumbColor)
    Q_PROPERTY(QColor activeTrackColor READ activeTrackColor WRITE setActiveTrackColor)
public:
    explicit Switch(QWidget* parent = nullptr);

    QColor activeThumbColor() const { return m_activeThumb; }
    void setActiveThumbColor(const QColor& color);
    QColor activeTrackColor() const { return m_activeTrack; }
    void setActiveTrackColor(const QColor& color);
    /// The colours drawn now, for the switch's state.
    QColor thumbColor() const;
    QColor trackColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_activeThumb;
    QColor m_activeTrack;
};

} // namespace korvane
