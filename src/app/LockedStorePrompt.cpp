#include "app/LockedStorePrompt.h"

#include "core/AppLocalizations.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <qcoro/qcorosignal.h>

namespace korvane {

LockedStorePrompt::LockedStorePrompt(Attempt attempt, QWidget* parent)
    : KorvaneDialog(parent, QStringLiteral("Korvane"), false), m_attempt(std::move(attempt))
{
    setObjectName(QStringLiteral("LockedStorePrompt"));
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(tr_(QStringLiteral("lblSecureStoreLocked")), this);
    text->setObjectName(QStringLiteral("DialogMessage"));
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* box = new QDialogButtonBox(this);
    m_quit = box->addButton(tr_(QStringLiteral("butQuit")), QDialogButtonBox::RejectRole);
    m_unlock = box->addButton(tr_(QStringLiteral("butUnlock")), QDialogButtonBox::AcceptRole);
    m_unlock->setDefault(true);
    connect(m_quit, &QPushButton::clicked, this, [this] { finishWith(QDialog::Rejected); });
    connect(m_unlock, &QPushButton::clicked, this, [this] { tryUnlock(); });
    layout->addWidget(box);
}

QCoro::Task<void> LockedStorePrompt::tryUnlock()
{
    if (m_attempting)
        co_return;
    QPointer<LockedStorePrompt> self(this);
    m_attempting = true;
    m_unlock->setEnabled(false);
    const Attempt attempt = m_attempt;
    auto pending = attempt();
    const bool opened = co_await std::move(pending);
    if (!self)
        co_return;
    m_attempting = false;
    m_unlock->setEnabled(true);
    // Another miss leaves the prompt as it is; a Quit meanwhile has closed it already.
    if (opened && isVisible())
        finishWith(QDialog::Accepted);
}

QCoro::Task<bool> LockedStorePrompt::ask(Attempt attempt)
{
    auto* prompt = new LockedStorePrompt(std::move(attempt));
    QPointer<LockedStorePrompt> guard(prompt);
    // No window exists yet to be modal over: the prompt holds the whole program.
    prompt->setWindowModality(Qt::ApplicationModal);
    auto finished = qCoro(prompt, &QDialog::finished);
    prompt->show();
    const int code = co_await std::move(finished);
    if (guard)
        guard->deleteLater();
    co_return code == QDialog::Accepted;
}

} // namespace korvane
