#include "app/ShellSelectionPorts.h"

#include "core/AppLocalizations.h"
#include "net/Jwt.h"
#include "state/PelmUserModel.h"
#include "state/Services.h"
#include "net/AuthServiceV3.h"
#include "net/TokenHelper.h"
#include "storage/PreferenceService.h"
#include "storage/Configuration.h"
#include "storage/LogHelper.h"
#include "ui/ViewFactory.h"
#include "ui/kit/Dialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

namespace korvane {

ShellSelectionPorts::ShellSelectionPorts(Services& services, QWidget* window) : m_services(services), m_window(window) {}

void ShellSelectionPorts::clearPelmUserAccount()
{
    // The next space's screens fetch its account again.
    m_services.pelmUserModel().clearCurrentUser();
}

std::optional<bool> ShellSelectionPorts::pelmTokenValidity(const QString& key) { return m_services.tokenHelper().appTokenValidity(key); }

QCoro::Task<void> ShellSelectionPorts::updatePelmTokens(records::PelmApplication space)
{
    co_await m_services.tokenHelper().updatePELMTokens(std::move(space));
}

QCoro::Task<PreLoginOutcome> ShellSelectionPorts::preLogin(records::BusinessApplication)
{
    // The sign-in service works on the selected space, which the selection has just stored.
    const auto result = co_await m_services.authService().preLogin();
    PreLoginOutcome outcome;
    if (!result) {
        outcome.reconnect = true;
        co_return outcome;
    }
    if (result->forbidResultReason)
        outcome.refusalCode = int(*result->forbidResultReason);
    outcome.reconnect = result->hasError.value_or(false);
    co_return outcome;
}

QCoro::Task<QString> ShellSelectionPorts::tokenFailureText(QString spaceId)
{
    const auto tokens = co_await m_services.tokenHelper().getTokens(spaceId);
    if (!tokens)
        co_return QStringLiteral("Brimvale server error. Tokens are invalid");
    const auto expiry = Jwt::expiryMillis(tokens->text(QStringLiteral("accessToken")).value_or(QString()));
    if (expiry && *expiry < m_services.clock().nowMillis())
        co_return QStringLiteral("Brimvale server error. Access token is expired: true");
    co_return QStringLiteral("Brimvale server error. Unknown error");
}

QString ShellSelectionPorts::personalServiceHost()
{
    Configuration configuration(m_services.preferences(), m_services.env());
    return configuration.text(QStringLiteral("personal_origin"));
}

QCoro::Task<bool> ShellSelectionPorts::showSystemMessage(QString message, bool dontShowAgain)
{
    // Not dismissible by a tap outside; "Close" is the only way out.
    auto* dialog = new KorvaneDialog(m_window, tr_(QStringLiteral("lblSystemMessage")), false);
    auto* layout = new QVBoxLayout(dialog);
    auto* text = new QLabel(message, dialog);
    text->setWordWrap(true);
    text->setTextFormat(Qt::PlainText);
    text->setStyleSheet(QStringLiteral("font-size: 16px;"));
    layout->addWidget(text);
    auto* row = new QHBoxLayout;
    auto* check = new QCheckBox(tr_(QStringLiteral("lblDontShowAgain")), dialog);
    check->setStyleSheet(QStringLiteral("font-size: 11px;"));
    check->setChecked(dontShowAgain);
    row->addWidget(check);
    row->addStretch();
    auto* close = new QPushButton(QStringLiteral("Close"), dialog);
    row->addWidget(close);
    layout->addLayout(row);
    QObject::connect(close, &QPushButton::clicked, dialog, [dialog] { dialog->finishWith(QDialog::Accepted); });
    QPointer<QCheckBox> checkGuard(check);
    dialog->open();
    co_await qCoro(dialog, &QDialog::finished);
    const bool ticked = checkGuard && checkGuard->isChecked();
    dialog->deleteLater();
    co_return ticked;
}

QCoro::Task<void> ShellSelectionPorts::showWarning(QString titleKey, QString messageKey)
{
    co_await Dialogs::showOkDialog(m_window, tr_(titleKey), tr_(messageKey));
}

void ShellSelectionPorts::showPelmReconnect(const records::PelmApplication&, std::function<void()> closed)
{
    // The reconnect forms belong to the sign-in screens - slot; until then the error is said.
    auto task = [](QPointer<QWidget> window, std::function<void()> closed) -> QCoro::Task<void> {
        co_await Dialogs::showErrorDialog(window, tr_(QStringLiteral("AppIsDisconnectedPleaseTryAgain")));
        if (closed)
            closed();
    };
    task(m_window, std::move(closed));
}

void ShellSelectionPorts::showPersonalReconnect(const records::PersonalApplication&)
{
    Dialogs::showErrorDialog(m_window, tr_(QStringLiteral("AppIsDisconnectedPleaseTryAgain")));
}

void ShellSelectionPorts::showBusinessReconnect(const records::BusinessApplication&)
{
    Dialogs::showErrorDialog(m_window, tr_(QStringLiteral("AppIsDisconnectedPleaseTryAgain")));
}

void ShellSelectionPorts::showUserKeySetup(const records::PersonalApplication&, SetupUserKeyErrorType error, std::function<void()>)
{
    LogHelper::writeInLog(QStringLiteral("The Personal user key needs to be set up (%1); that page is not available yet.")
                              .arg(enumName(error)));
}

void ShellSelectionPorts::showForbidden(const records::BusinessApplication&, int refusalCode, std::function<void()>)
{
    LogHelper::writeInLog(QStringLiteral("The cloud service refused the space (reason %1).").arg(refusalCode));
    Dialogs::showErrorDialog(m_window, tr_(QStringLiteral("AnErrorOccured")));
}

void ShellSelectionPorts::showSpaceLocked()
{
    LogHelper::writeInLog(QStringLiteral("The cloud service asks for a new sign-in of the space."));
    Dialogs::showErrorDialog(m_window, tr_(QStringLiteral("AppIsDisconnectedPleaseTryAgain")));
}

void ShellSelectionPorts::log(const QString& text) { LogHelper::writeInLog(text); }

} // namespace korvane
