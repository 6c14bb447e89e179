/*
 * Builds a laid-out main window over a fake platform, fixing its screen ratio, random value,
 * sequencer answer and saved music setting before the window is made, then probing the sequencer
 * and initialising it.
 */
#include "shellfixture.h"

#include "music/musicbox.h"
#include "platform/appnames.h"

ShellFixture::ShellFixture(const CardsGlobals &cards, std::optional<qreal> ratio)
{
    platform.screen.ratio = ratio;
    platform.random.values = {0.5};
    // A sequencer, but music switched off: no music tick comes in between a test's steps.
    platform.mci.answers["sysinfo"] = {0, "1"};
    platform.settings.save(SettingsAppName, QStringLiteral("Music"), QStringLiteral("Playing"), QStringLiteral("0"));
    form = std::make_unique<FormMain>(platform.platform, QStringLiteral("http://maker.test"), cards);
    form->musicBox().ProbeSequencer();
    form->DoInit();
}

void ShellFixture::navigating(qint16 index, const QString &url, const QString &frame) const
{
    NavigationRequest request;
    request.URL = url;
    request.TargetFrameName = frame;
    // browser(index) reads the fake's created list at index - 1, so window numbers count from 1.
    emit browser(index)->BeforeNavigate(request);
}
