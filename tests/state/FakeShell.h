#pragma once
// Recording stand-ins for the window, the page stack, the second windows and the hot keys.
#include "platform/GlobalHotKey.h"
#include "state/RootState.h"
#include "state/ShellNavigator.h"

#include <QStringList>

namespace korvane::test {

struct FakeNavigator : ShellNavigator {
    bool current = true;
    QList<LockScreenFlags> lockScreens; // the lock screens on the stack, bottom first
    QList<BaseViewRequest> baseViews;   // replaced base views, in order
    QStringList log;

    bool hasCurrent() const override { return current; }
    void pushLockScreen(LockScreenFlags flags) override
    {
        lockScreens.append(flags);
        log << QStringLiteral("pushLock");
    }
    void replaceLockScreen(LockScreenFlags flags) override
    {
        lockScreens.append(flags); // up first...
        while (lockScreens.size() > 1)
            lockScreens.removeFirst(); // ...then the old ones go
        log << QStringLiteral("replaceLock");
    }
    bool isLockScreenShown() const override { return !lockScreens.isEmpty(); }
    std::optional<ApplicationType> currentBaseViewType() const override
    {
        if (baseViews.isEmpty())
            return std::nullopt;
        return baseViews.last().applicationType;
    }
    void replaceWithBaseView(const BaseViewRequest& request) override
    {
        baseViews.append(request);
        log << QStringLiteral("replaceBase");
    }
    void pushBaseView(const BaseViewRequest& request) override
    {
        baseViews.append(request);
        log << QStringLiteral("pushBase");
    }
    bool popTop() override
    {
        log << QStringLiteral("pop");
        if (!lockScreens.isEmpty())
            lockScreens.removeLast();
        return true;
    }
};

struct FakeWindow : ShellWindow {
    bool focus = false;
    bool visible = true;
    QStringList log;
    void showWindow() override { visible = true, log << QStringLiteral("show"); }
    void hideWindow() override { visible = false, log << QStringLiteral("hide"); }
    bool hasFocus() const override { return focus; }
    void minimizeWindow() override { log << QStringLiteral("minimize"); }
    void maximizeWindow() override { log << QStringLiteral("maximize"); }
    void unmaximizeWindow() override { log << QStringLiteral("unmaximize"); }
};

struct FakeSecondWindows : SecondWindows {
    std::optional<QList<int>> ids = QList<int>{1};
    QList<std::pair<int, int>> shown;
    int closed = 0;
    std::optional<QList<int>> windowIds() const override { return ids; }
    void showView(int windowId, int view) override { shown.append({windowId, view}); }
    void closeAll() override { ++closed; }
};

struct FakeHotKeys : HotKeys {
    QList<GlobalHotKeySpec> registered;
    int unregistered = 0;
    std::optional<QString> failWith;
    void unregisterAll() override
    {
        ++unregistered;
        registered.clear();
    }
    Result<void> registerKey(const GlobalHotKeySpec& key, bool) override
    {
        if (failWith)
            return Error{*failWith};
        registered.append(key);
        return Result<void>::success();
    }
};

} // namespace korvane::test
