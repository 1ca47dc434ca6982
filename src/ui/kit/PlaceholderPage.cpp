#include "ui/kit/PlaceholderPage.h"

#include "core/AppLocalizations.h"
#include "ui/kit/placeholders/EmptyData.h"

#include <QLabel>
#include <QVBoxLayout>

namespace korvane {

PlaceholderPage::PlaceholderPage(const QString& titleKey, QWidget* parent) : PlaceholderPage(titleKey, nullptr, parent) {}

PlaceholderPage::PlaceholderPage(const QString& titleKey, const Theme& theme, QWidget* parent) : PlaceholderPage(titleKey, &theme, parent) {}

PlaceholderPage::PlaceholderPage(const QString& titleKey, const Theme* theme, QWidget* parent) : QWidget(parent), m_titleKey(titleKey)
{
    setObjectName(QStringLiteral("PlaceholderPage"));
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    auto* title = new QLabel(tr_(titleKey), this);
    title->setObjectName(QStringLiteral("PlaceholderTitle"));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    const QString message = tr_(QStringLiteral("lblViewNotAvailableYet"));
    if (theme) {
        EmptyData::Options options;
        options.appLogo = true;
        auto* empty = new EmptyData(*theme, message, options, this);
        empty->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
        layout->addSpacing(10);
        layout->addWidget(empty);
    } else {
        auto* text = new QLabel(message, this);
        text->setObjectName(QStringLiteral("PlaceholderText"));
        text->setAlignment(Qt::AlignCenter);
        text->setWordWrap(true);
        layout->addWidget(text);
    }
    layout->addStretch();
}

} // namespace korvane
