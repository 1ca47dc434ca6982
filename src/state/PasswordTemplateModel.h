#pragma once
// The password-template flag the template screens share.
#include <QObject>

namespace korvane {

class PasswordTemplateModel : public QObject {
    Q_OBJECT
public:
    explicit PasswordTemplateModel(QObject* parent = nullptr) : QObject(parent) {}
    bool flag = false;
};

} // namespace korvane
