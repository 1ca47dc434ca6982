#include "ui/kit/PlaceholderPage.h"

#include "core/AppLocalizations.h"

#include <QLabel>
#include <QVBoxLayout>

namespace korvane {

PlaceholderPage::PlaceholderPage(const QString& titleKey, QWidget* parent) : QWidget(parent), m_titleKey(titleKey)
{
    setObjectName(QStringLiteral("PlaceholderPage"));
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    auto* title = new QLabel(tr_(titleKey), this);
    title->setObjectName(QStringLiteral("PlaceholderTitle"));
    title->setAlignment(Qt::AlignCenter);
    auto* text = new QLabel(tr_(QStringLiteral("lblViewNotAvailableYet")), this);
    text->setObjectName(QStringLiteral("PlaceholderText"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    layout->addWidget(title);
    layout->addWidget(text);
    layout->addStretch();
}

} // namespace korvane
