#pragma once

#include "platform/mciinterface.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>

#include <optional>

// The system's General MIDI SoundFont: FluidSynth's configured default where that file exists,
// else Debian's default-GM link or the TimGM6mb file; empty when there is none.
QString DefaultSoundFont();

// The error for sound outputs that would not open, told from FluidSynth's messages meanwhile:
// one held by another program, or none there at all.
quint32 OutputFailure(const QByteArrayList &messages);

// A MIDI sequencer device behind command strings, played by FluidSynth. Commands return at
// once: loading the SoundFont, opening the sound output and stopping it happen on a thread of
// the device's own. A song that cannot start because the output failed is reported by the next
// play command.
//
// Sound goes to EVERGLEAM_AUDIO_DRIVER when that is set (with "file", to the WAV file named by
// EVERGLEAM_AUDIO_FILE), else to PulseAudio and, failing that, ALSA.
class FluidSynthMci : public MciInterface
{
public:
    // The synthesizer's output level: the songs peak at about two thirds of full scale.
    static constexpr double SynthGain = 0.8;

    explicit FluidSynthMci(const QString &soundFont);
    ~FluidSynthMci() override;

    quint32 sendString(const QByteArray &command, QByteArray &reply) override;
    bool getErrorString(quint32 error, QByteArray &buffer) override;

private:
    struct Output;
    enum class State { Stopped, Starting, Playing };
    struct OpenSong
    {
        QByteArray alias;
        QByteArray midi;
    };

    quint32 open(const QByteArray &fileName, const QByteArray &type, const QByteArray &alias);
    quint32 play(qint64 from);
    QByteArray mode();
    void close();
    void startOutput(int generation, const QByteArray &midi);
    void stopOutput();
    template<typename Job> void post(Job job);

    const QString m_soundFont;
    std::optional<OpenSong> m_song;

    QThread m_thread;
    QObject *m_worker;
    Output *m_output; // used only on m_thread

    // Shared with m_thread.
    QMutex m_mutex;
    int m_generation = 0; // counts plays and closes, so a start finishing late is dropped
    State m_state = State::Stopped;
    void *m_player = nullptr;
    quint32 m_unreportedFailure = 0;
};
