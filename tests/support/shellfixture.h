#pragma once

#include "browser/browserwindowset.h"
#include "browser/navigation.h"
#include "fakeplatform.h"
#include "window/formmain.h"

#include <memory>
#include <optional>

// A laid-out main window on fake browser instances, its first window created and current.
struct ShellFixture
{
    // Without a ratio, the window takes the screen's.
    explicit ShellFixture(const CardsGlobals &cards = {}, std::optional<qreal> ratio = std::nullopt);

    FakeBrowser *browser(qint16 index) const { return platform.browsers.created.value(index - 1); }
    BrowserWindowSet &windows() const { return form->browserWindows(); }
    Navigation &navigation() const { return form->navigation(); }
    const BrowserWindow &record(qint16 index) const { return windows().gBrowserWindows(index); }
    // Raises BeforeNavigate on a window, as its engine would.
    void navigating(qint16 index, const QString &url, const QString &frame = QString()) const;

    FakePlatform platform;
    std::unique_ptr<FormMain> form;
};
