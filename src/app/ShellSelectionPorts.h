#pragma once
// The selection's ports in the running program: the token store and the cloud sign-in for the
// checks, the kit's dialogs for the system message and the warnings, the log. Models, forms and
// pages of parts not built yet are slots: they log that they were asked for.
#include "state/SpaceSelection.h"

#include <QPointer>

class QWidget;

namespace korvane {

class Services;

class ShellSelectionPorts : public SpaceSelectionPorts {
public:
    ShellSelectionPorts(Services& services, QWidget* window);

    void clearPelmUserAccount() override;
    std::optional<bool> pelmTokenValidity(const QString& key) override;
    QCoro::Task<void> updatePelmTokens(records::PelmApplication space) override;
    QCoro::Task<PreLoginOutcome> preLogin(records::BusinessApplication space) override;
    QCoro::Task<QString> tokenFailureText(QString spaceId) override;
    QString personalServiceHost() override;
    QCoro::Task<bool> showSystemMessage(QString message, bool dontShowAgain) override;
    QCoro::Task<void> showWarning(QString titleKey, QString messageKey) override;
    void showPelmReconnect(const records::PelmApplication& space, std::function<void()> closed) override;
    void showPersonalReconnect(const records::PersonalApplication& space) override;
    void showBusinessReconnect(const records::BusinessApplication& space) override;
    void showUserKeySetup(const records::PersonalApplication& space, SetupUserKeyErrorType error, std::function<void()> done) override;
    void showForbidden(const records::BusinessApplication& space, int refusalCode, std::function<void()> retry) override;
    void showSpaceLocked() override;
    void log(const QString& text) override;

private:
    Services& m_services;
    QPointer<QWidget> m_window;
};

} // namespace korvane
