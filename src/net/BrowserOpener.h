#pragma once
// Opening a page of a remote service for the user (the identity service's verification page).
// Behind an interface so that tests complete the page themselves instead of opening a browser.
#include "core/Result.h"

#include <QCoroTask>
#include <QUrl>

namespace korvane {

class BrowserOpener {
public:
    virtual ~BrowserOpener() = default;
    /// Opens `url`; an error when it cannot be opened.
    virtual QCoro::Task<Result<void>> open(QUrl url) = 0;
};

/// The desktop's default browser. Only https and http addresses with a host are opened.
class SystemBrowserOpener final : public BrowserOpener {
public:
    QCoro::Task<Result<void>> open(QUrl url) override;
};

} // namespace korvane
