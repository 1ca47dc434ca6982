#include "ui/kit/Dialogs.h"

#include "core/AppLocalizations.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

namespace korvane {

KorvaneDialog::KorvaneDialog(QWidget* parent, const QString& title, bool dismissible)
    : QDialog(parent), m_dismissible(dismissible)
{
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    setObjectName(QStringLiteral("KorvaneDialog"));
    if (!dismissible)
        setWindowFlag(Qt::WindowCloseButtonHint, false);
}

void KorvaneDialog::finishWith(int code)
{
    m_finishing = true;
    done(code);
}

void KorvaneDialog::reject()
{
    if (m_dismissible || m_finishing)
        QDialog::reject();
}

namespace Dialogs {

namespace {
QCoro::Task<int> run(KorvaneDialog* dialog)
{
    QPointer<KorvaneDialog> guard(dialog);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->open();
    const int code = co_await qCoro(dialog, &QDialog::finished);
    if (guard)
        guard->deleteLater();
    co_return code;
}

KorvaneDialog* messageDialog(QWidget* parent, const QString& title, const QString& message, bool dismissible,
                             const QList<std::pair<QString, int>>& buttons)
{
    auto* dialog = new KorvaneDialog(parent, title, dismissible);
    auto* layout = new QVBoxLayout(dialog);
    auto* text = new QLabel(message, dialog);
    text->setWordWrap(true);
    text->setObjectName(QStringLiteral("DialogMessage"));
    layout->addWidget(text);
    auto* box = new QDialogButtonBox(dialog);
    for (const auto& [label, code] : buttons) {
        QPushButton* button = box->addButton(label, code == QDialog::Accepted ? QDialogButtonBox::AcceptRole : QDialogButtonBox::RejectRole);
        const int result = code;
        QObject::connect(button, &QPushButton::clicked, dialog, [dialog, result] { dialog->finishWith(result); });
    }
    layout->addWidget(box);
    return dialog;
}
} // namespace

QCoro::Task<void> showOkDialog(QWidget* parent, QString title, QString message, bool dismissible)
{
    const QList<std::pair<QString, int>> buttons{{tr_(QStringLiteral("lblOk")), int(QDialog::Accepted)}};
    KorvaneDialog* dialog = messageDialog(parent, title, message, dismissible, buttons);
    co_await run(dialog);
}

QCoro::Task<bool> showOkCancelDialog(QWidget* parent, QString title, QString message, QString okTitle, QString cancelTitle, bool dismissible)
{
    if (okTitle.isEmpty())
        okTitle = tr_(QStringLiteral("lblOk"));
    if (cancelTitle.isEmpty())
        cancelTitle = tr_(QStringLiteral("lblCancel"));
    const QList<std::pair<QString, int>> buttons{{cancelTitle, int(QDialog::Rejected)}, {okTitle, int(QDialog::Accepted)}};
    KorvaneDialog* dialog = messageDialog(parent, title, message, dismissible, buttons);
    const int code = co_await run(dialog);
    co_return code == QDialog::Accepted;
}

QCoro::Task<void> showErrorDialog(QWidget* parent, QString message)
{
    co_await showOkDialog(parent, tr_(QStringLiteral("lblError")), message);
}

QCoro::Task<void> showForm(QWidget* parent, QString title, QWidget* content, FormOptions options)
{
    auto* dialog = new KorvaneDialog(parent, title, options.barrierDismissible);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(content, 1);
    if (options.showClose) {
        auto* box = new QDialogButtonBox(dialog);
        QPushButton* close = box->addButton(tr_(QStringLiteral("lblClose")), QDialogButtonBox::RejectRole);
        QObject::connect(close, &QPushButton::clicked, dialog, [dialog] { dialog->finishWith(QDialog::Rejected); });
        layout->addWidget(box);
    }
    QSize size = options.size;
    if (size.isEmpty() && parent)
        size = parent->window()->size() * 0.65;
    if (!size.isEmpty())
        dialog->resize(size);
    co_await run(dialog);
}

KorvaneDialog* openDialog(QWidget* parent)
{
    if (!parent)
        return nullptr;
    const auto dialogs = parent->window()->findChildren<KorvaneDialog*>();
    for (auto it = dialogs.crbegin(); it != dialogs.crend(); ++it)
        if ((*it)->isVisible())
            return *it;
    return nullptr;
}

} // namespace Dialogs
} // namespace korvane
