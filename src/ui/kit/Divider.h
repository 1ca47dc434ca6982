#pragma once
// A horizontal divider in the theme's divider colour, with no space around it; the program's
// style sheet gives its colour and thickness.
#include <QFrame>

namespace korvane {

class Divider : public QFrame {
    Q_OBJECT
public:
    explicit Divider(QWidget* parent = nullptr);
};

} // namespace korvane
