#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <functional>

class ImageControl;
class MciInterface;
class QTimer;
class RandomSource;
class SettingsStore;

// Background music: random songs from the music folder, one after another, on the sequencer
// device "tunebox", switched on and off by the music button. Playback is polled: while music
// is on, every tick of the music timer starts the next song once the last one has ended.
class MusicBox : public QObject
{
    Q_OBJECT
public:
    struct Controls
    {
        ImageControl &ImgRadio;
        std::array<ImageControl *, 2> ImgSound; // the off and on pictures
        QTimer &TimerMusic;
    };
    struct Seams
    {
        MciInterface &mci;
        SettingsStore &settings;
        RandomSource &random;
    };
    // How many random draws may land on the song that just ended before the next one in the
    // folder is taken instead.
    static constexpr int MaxSongDraws = 8;

    MusicBox(Seams seams, Controls controls, std::function<void(const QString &)> setStatusBarText,
             const QString &musicFolder, QObject *parent = nullptr);

    void ProbeSequencer();
    void RestoreMusicState();
    void PlayMusic();
    void OpenMusicBox();
    void CloseMusicBox();
    void StopMusic();

    void TimerMusicTick();
    void RadioClick();
    void RadioMouseMove();

    bool gHaveSequencer() const { return m_haveSequencer; }
    bool gMusicOn() const { return m_musicOn; }
    const QString &gMusicHint() const { return m_hint; }
    const QString &gLastSong() const { return m_lastSong; }
    bool gSongStarted() const { return m_songStarted; }
    // What the switch is called to assistive technology: "Music: playing TITLE" or "Music: off".
    QString switchName() const;

signals:
    // The switch changed its picture: music went on or off, or a song started.
    void switched(bool on);

private:
    QString chooseSong(const QStringList &songs);
    void showSwitch(bool on);
    void savePlaying(const QString &value);

    Seams m_seams;
    Controls m_controls;
    std::function<void(const QString &)> m_setStatusBarText;
    QString m_folder;

    bool m_haveSequencer = false;
    bool m_musicOn = false;
    QString m_hint;
    QString m_lastSong;
    bool m_songStarted = false;
};
