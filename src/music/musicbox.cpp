/*
 * Plays random songs from a folder through the music device. It is switched by the radio picture
 * and the setting, and it is driven by a timer. RestoreMusicState needs ProbeSequencer to have run
 * first. Each tick calls PlayMusic, which does nothing while a song is busy and otherwise closes
 * the device and opens the next song. m_musicOn, m_songStarted, m_lastSong and m_hint are shared
 * across the methods. m_hint is what RadioMouseMove shows. CloseMusicBox and StopMusic reset the
 * hint, so callers that set their own hint do it after them.
 */
#include "music/musicbox.h"

#include "music/mcistrings.h"
#include "music/songfolder.h"
#include "platform/appnames.h"
#include "platform/mcicommand.h"
#include "platform/randomsource.h"
#include "platform/settingsstore.h"
#include "widgets/lightcontrol.h"

#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

const QString MusicSection = QStringLiteral("Music");
const QString PlayingKey = QStringLiteral("Playing");
const QString SettingOn = QStringLiteral("-1");
const QString SettingOff = QStringLiteral("0");

const QString ClickToPlayHint = QStringLiteral("Click to play music");
const QString NoSongsHint = QStringLiteral("Sorry, but you don't have any music files installed!");
const QString PortInUseHint = QStringLiteral("Sorry, but I cannot play music while another program is playing MIDI");

// Song files end in ".mid"; the title is the name without it.
constexpr int ExtensionLength = 4;

// Whole numbers the way a 16-bit setting holds them: nearest, halves to even, and a value
// beyond the range kept at its end rather than wrapped round to another.
qint16 ToInt16(double value)
{
    // The value is clamped before rounding, so for example 40000 becomes 32767 and -1e9 becomes
    // -32768.
    return qint16(std::nearbyint(std::clamp(value, -32768.0, 32767.0)));
}

qint32 ToInt32(double value)
{
    return qint32(std::nearbyint(std::clamp(value, -2147483648.0, 2147483647.0)));
}

bool IsBusy(const QString &mode)
{
    // These modes mean the song still holds the device. Any other reply, including an error text,
    // counts as finished.
    return mode == u"not ready" || mode == u"paused" || mode == u"playing" || mode == u"seeking";
}

} // namespace

MusicBox::MusicBox(Seams seams, Controls controls, std::function<void(const QString &)> setStatusBarText,
                   const QString &musicFolder, QObject *parent)
    : QObject(parent), m_seams(seams), m_controls(controls),
      m_setStatusBarText(std::move(setStatusBarText)), m_folder(musicFolder)
{
}

void MusicBox::ProbeSequencer()
{
    const QString reply = SendMciCommand(m_seams.mci, QStringLiteral("sysinfo sequencer quantity"));
    // A reply that is not a number, or an error text, also leaves the music off.
    m_haveSequencer = NumericValue(reply) > 0;
    m_hint = ClickToPlayHint;
}

void MusicBox::RestoreMusicState()
{
    m_controls.ImgRadio.setVisible(m_haveSequencer);
    // An unset key reads as "-1", which is on, so music plays by default whenever there is a
    // sequencer.
    const qint16 value = ToInt16(NumericValue(m_seams.settings.get(SettingsAppName, MusicSection, PlayingKey, SettingOn)));
    m_musicOn = m_haveSequencer && value != 0;
    if (m_musicOn)
        m_controls.TimerMusic.start();
    else
        m_controls.TimerMusic.stop();
    showSwitch(m_musicOn);
}

void MusicBox::PlayMusic()
{
    MciInterface &mci = m_seams.mci;
    if (m_songStarted) {
        // Each timer tick lands here, so a song is never cut short by the next one.
        if (IsBusy(SendMciCommand(mci, QStringLiteral("status tunebox mode"))))
            return;
        // Ended, or the device is not open: either way it is closed before the next song.
        SendMciCommand(mci, QStringLiteral("close tunebox"));
    }

    const QStringList songs = ListSongs(m_folder);
    if (songs.isEmpty()) {
        // CloseMusicBox resets the hint, so the no-songs hint is set after it.
        CloseMusicBox();
        m_hint = NoSongsHint;
        return;
    }
    const QString song = chooseSong(songs);
    SendMciCommand(mci, QStringLiteral("open \"%1/%2\" type sequencer alias tunebox").arg(m_folder, song));
    // A reply with no number reads as 0, which is success. A failure reads as its error number.
    const qint32 code = ToInt32(NumericValue(SendMciCommand(mci, QStringLiteral("play tunebox from 0"))));
    if (code == 0) {
        m_songStarted = true;
        m_lastSong = song;
        const QString title = song.chopped(ExtensionLength);
        m_setStatusBarText(QStringLiteral("Playing ") + title);
        m_hint = QStringLiteral("Playing %1 -- click to stop").arg(title);
        savePlaying(SettingOn);
    } else {
        CloseMusicBox();
        m_songStarted = false;
        // CloseMusicBox has just set the click hint, and this line replaces it with the reason for
        // the failure.
        m_hint = code == qint32(MciError::SequencerPortInUse) ? PortInUseHint : MciErrorText(mci, code);
        SendMciCommand(mci, QStringLiteral("close tunebox"));
    }
    showSwitch(m_songStarted);
}

// A random song; with two or more, never the one that just ended.
QString MusicBox::chooseSong(const QStringList &songs)
{
    const auto draw = [this, &songs] {
        const int pick = int(m_seams.random.next() * songs.size());
        // The clamp keeps the index in range even if the random value scales to songs.size().
        return songs[std::clamp(pick, 0, int(songs.size()) - 1)];
    };
    QString song = draw();
    if (songs.size() < 2)
        return song;
    // The song is redrawn until it differs from the last one, for at most MaxSongDraws draws.
    // After that the next song in the list is taken, wrapping around: with 3 songs and the last at
    // index 2, index 0 is chosen.
    for (int draws = 1; song == m_lastSong; ++draws) {
        if (draws == MaxSongDraws)
            return songs[(songs.indexOf(m_lastSong) + 1) % songs.size()];
        song = draw();
    }
    return song;
}

void MusicBox::OpenMusicBox()
{
    showSwitch(true);
    m_musicOn = true;
    // The timer is started before the first song is played, so later songs follow through the
    // ticks.
    m_controls.TimerMusic.start();
    PlayMusic();
}

void MusicBox::CloseMusicBox()
{
    m_musicOn = false;
    showSwitch(false);
    StopMusic();
    // Saving "0" keeps the music off the next time RestoreMusicState runs.
    savePlaying(SettingOff);
    m_controls.TimerMusic.stop();
    m_setStatusBarText(QStringLiteral("Music stopped"));
}

void MusicBox::StopMusic()
{
    SendMciCommand(m_seams.mci, QStringLiteral("close tunebox"));
    // Clearing the last song lets chooseSong pick any song next time and makes switchName say
    // "Music: on".
    m_lastSong.clear();
    m_hint = ClickToPlayHint;
}

void MusicBox::TimerMusicTick()
{
    // A tick with the music off, or with no sequencer, also stops the timer so it does not fire
    // again.
    if (m_haveSequencer && m_musicOn)
        PlayMusic();
    else
        m_controls.TimerMusic.stop();
}

void MusicBox::RadioClick()
{
    if (m_musicOn)
        CloseMusicBox();
    else
        OpenMusicBox();
}

void MusicBox::RadioMouseMove()
{
    m_setStatusBarText(m_hint);
}

void MusicBox::showSwitch(bool on)
{
    // ImgSound[1] holds the on picture and ImgSound[0] the off picture. The switched signal fires
    // on every call, even when the state is unchanged.
    m_controls.ImgRadio.setPicture(m_controls.ImgSound[on ? 1 : 0]->picture());
    emit switched(on);
}

QString MusicBox::switchName() const
{
    if (!m_musicOn)
        return QStringLiteral("Music: off");
    if (m_lastSong.isEmpty())
        return QStringLiteral("Music: on");
    // chopped removes the four-character ".mid" extension, the same way as the status text in
    // PlayMusic.
    return QStringLiteral("Music: playing ") + m_lastSong.chopped(ExtensionLength);
}

void MusicBox::savePlaying(const QString &value)
{
    m_seams.settings.save(SettingsAppName, MusicSection, PlayingKey, value);
}
