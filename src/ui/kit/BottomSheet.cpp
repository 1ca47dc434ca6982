#include "ui/kit/BottomSheet.h"

#include "core/AppLocalizations.h"
#include "state/Theme.h"
#include "ui/kit/CloseGlyphButton.h"
#include "ui/kit/Dialogs.h"
#include "ui/kit/OverlayHost.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace korvane {

QCoro::Task<std::optional<QVariant>> ModalBottomSheetHelper::modalBottomSheet(QWidget* parent, QString title, QWidget* content,
                                                                             SheetOptions options)
{
    auto* sheet = new KorvaneDialog(parent, tr_(title), options.dismissible, KorvaneDialog::Placement::BottomSheet);
    sheet->setObjectName(QStringLiteral("BottomSheet"));
    sheet->setDragToClose(options.enableDrag);
    const double ratio = options.heightRatio;
    sheet->setSizeRule([ratio](QSize window) { return QSize(window.width(), int(window.height() * ratio)); });
    const ThemeTokens tokens = sheet->tokens();

    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(16, 20, 16, 16); // room for the handle at the top
    layout->setSpacing(8);
    auto* header = new QHBoxLayout;
    auto* titleLabel = new QLabel(tr_(title), sheet);
    titleLabel->setObjectName(QStringLiteral("SheetTitle"));
    titleLabel->setTextFormat(Qt::PlainText);
    QFont font = titleLabel->font();
    font.setPixelSize(17);
    font.setWeight(QFont::DemiBold);
    titleLabel->setFont(font);
    header->addWidget(titleLabel, 1);
    auto* close = new CloseGlyphButton(18, sheet);
    close->setObjectName(QStringLiteral("SheetClose"));
    close->setColor(tokens.text);
    const std::function<void()> onClose = options.close;
    QObject::connect(close, &QAbstractButton::clicked, sheet, [sheet, onClose] {
        if (onClose)
            onClose();
        sheet->closeWith(QVariant());
    });
    header->addWidget(close);
    layout->addLayout(header);
    content->setParent(sheet);
    layout->addWidget(content, 1);

    auto running = Dialogs::run(sheet);
    const Dialogs::Outcome outcome = co_await std::move(running);
    co_return outcome.value;
}

} // namespace korvane
