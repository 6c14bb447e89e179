#include "platform/fluidsynthmci.h"

#include "platform/mcicommand.h"

#include <QFile>
#include <QFileInfo>

#include <alsa/asoundlib.h>
#include <fluidsynth.h>

#include <mutex>

namespace {

// Songs larger than this are not MIDI files worth reading into memory.
constexpr qint64 MaxSongBytes = 16 * 1024 * 1024;
// Background music needs no low latency: periods of about 90 ms keep the audio thread's
// wake-ups few, which halves the cost of playing through PulseAudio.
constexpr int AudioPeriodFrames = 4096;
constexpr int AudioPeriods = 4;
constexpr int Polyphony = 96;

// FluidSynth's messages while a sound output is opened, kept to tell a busy output from none.
thread_local QByteArrayList *t_messages = nullptr;

void keepMessage(int, const char *message, void *)
{
    if (t_messages)
        t_messages->append(message);
}

// The program keeps no log; ALSA would otherwise print its failures to the terminal.
void dropAlsaMessage(const char *, int, const char *, int, const char *, ...)
{
}

void quietLibraries()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluid_set_log_function(level, keepMessage, nullptr);
        snd_lib_error_set_handler(dropAlsaMessage);
    });
}

void writeReply(QByteArray &buffer, const QByteArray &text)
{
    if (buffer.isEmpty())
        return;
    const qsizetype length = std::min(text.size(), buffer.size() - 1);
    std::copy_n(text.constData(), length, buffer.data());
    buffer[length] = '\0';
}

bool sameName(const QByteArray &a, const QByteArray &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

QString DefaultSoundFont()
{
    QStringList candidates;
    fluid_settings_t *settings = new_fluid_settings();
    char *configured = nullptr;
    if (settings && fluid_settings_dupstr(settings, "synth.default-soundfont", &configured) == FLUID_OK && configured) {
        candidates << QString::fromLocal8Bit(configured);
        fluid_free(configured);
    }
    delete_fluid_settings(settings);
    candidates << QStringLiteral("/usr/share/sounds/sf2/default-GM.sf2")
               << QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2");
    for (const QString &path : candidates) {
        if (QFileInfo(path).isReadable())
            return path;
    }
    return {};
}

quint32 OutputFailure(const QByteArrayList &messages)
{
    // ALSA's words for a device that another program holds, and the system's (EBUSY).
    const bool busy = std::any_of(messages.cbegin(), messages.cend(), [](const QByteArray &message) {
        return message.contains("used by another application") || message.contains("Device or resource busy");
    });
    return busy ? MciError::SequencerPortInUse : MciError::NoSoundOutput;
}

// The synthesizer and the sound output, used only on the device's own thread.
struct FluidSynthMci::Output
{
    ~Output()
    {
        stop();
        delete_fluid_synth(synth);
        delete_fluid_settings(settings);
    }

    // The synthesizer with its SoundFont loaded, once; 0 or the error number.
    quint32 load(const QString &soundFont)
    {
        if (synth)
            return 0;
        if (!settings) {
            settings = new_fluid_settings();
            fluid_settings_setint(settings, "synth.lock-memory", 0);
            fluid_settings_setint(settings, "synth.polyphony", Polyphony);
            fluid_settings_setnum(settings, "synth.gain", SynthGain);
            fluid_settings_setint(settings, "audio.period-size", AudioPeriodFrames);
            fluid_settings_setint(settings, "audio.periods", AudioPeriods);
            if (!file.isEmpty())
                fluid_settings_setstr(settings, "audio.file.name", file.constData());
        }
        synth = new_fluid_synth(settings);
        if (synth && fluid_synth_sfload(synth, QFile::encodeName(soundFont).constData(), 1) != FLUID_FAILED)
            return 0;
        delete_fluid_synth(synth);
        synth = nullptr;
        return MciError::CannotLoadDriver;
    }

    // Opens the first output that works; on failure `error` says whether one was busy.
    fluid_audio_driver_t *openDriver(quint32 &error)
    {
        QByteArrayList messages;
        t_messages = &messages;
        fluid_audio_driver_t *opened = nullptr;
        for (const QByteArray &name : drivers) {
            fluid_settings_setstr(settings, "audio.driver", name.constData());
            opened = new_fluid_audio_driver(settings, synth);
            if (opened)
                break;
        }
        t_messages = nullptr;
        error = opened ? 0 : OutputFailure(messages);
        return opened;
    }

    void stop()
    {
        // The output's thread renders the player: it goes first.
        delete_fluid_audio_driver(driver);
        driver = nullptr;
        delete_fluid_player(player);
        player = nullptr;
        if (synth)
            fluid_synth_system_reset(synth);
    }

    QByteArrayList drivers;
    QByteArray file;
    fluid_settings_t *settings = nullptr;
    fluid_synth_t *synth = nullptr;
    fluid_audio_driver_t *driver = nullptr;
    fluid_player_t *player = nullptr;
};

FluidSynthMci::FluidSynthMci(const QString &soundFont)
    : m_soundFont(soundFont), m_worker(new QObject), m_output(new Output)
{
    quietLibraries();
    const QByteArray driver = qgetenv("EVERGLEAM_AUDIO_DRIVER");
    m_output->drivers = driver.isEmpty() ? QByteArrayList{"pulseaudio", "alsa"} : QByteArrayList{driver};
    m_output->file = qgetenv("EVERGLEAM_AUDIO_FILE");
    m_worker->moveToThread(&m_thread);
}

FluidSynthMci::~FluidSynthMci()
{
    if (m_thread.isRunning()) {
        // Behind every request still queued: the output is stopped and let go before the thread ends.
        QMetaObject::invokeMethod(
            m_worker, [this] { delete m_output; m_thread.quit(); }, Qt::QueuedConnection);
        m_thread.wait();
    } else {
        delete m_output;
    }
    delete m_worker;
}

template<typename Job> void FluidSynthMci::post(Job job)
{
    // Started by the first request that needs it, so that a probe costs no thread.
    if (!m_thread.isRunning())
        m_thread.start();
    QMetaObject::invokeMethod(m_worker, std::move(job), Qt::QueuedConnection);
}

quint32 FluidSynthMci::sendString(const QByteArray &text, QByteArray &reply)
{
    writeReply(reply, {});
    const MciCommand command = ParseMciCommand(text);
    if (command.error)
        return command.error;

    if (command.verb == MciCommand::Verb::SysInfoQuantity) {
        const bool available = sameName(command.device, "sequencer") && QFileInfo(m_soundFont).isReadable();
        writeReply(reply, available ? "1" : "0");
        return 0;
    }
    if (command.verb == MciCommand::Verb::Open)
        return open(command.fileName, command.type, command.device);

    if (!m_song || !sameName(command.device, m_song->alias))
        return MciError::InvalidDeviceName;
    switch (command.verb) {
    case MciCommand::Verb::Play:
        return play(command.from);
    case MciCommand::Verb::StatusMode:
        writeReply(reply, mode());
        return 0;
    case MciCommand::Verb::Close:
        close();
        return 0;
    default:
        return MciError::UnrecognizedCommand;
    }
}

bool FluidSynthMci::getErrorString(quint32 error, QByteArray &buffer)
{
    const QByteArray text = MciErrorDescription(error);
    if (text.isEmpty())
        return false;
    writeReply(buffer, text);
    return true;
}

quint32 FluidSynthMci::open(const QByteArray &fileName, const QByteArray &type, const QByteArray &alias)
{
    if (m_song)
        return sameName(alias, m_song->alias) ? MciError::DuplicateAlias : MciError::DeviceOpen;
    if (!type.isEmpty() && !sameName(type, "sequencer"))
        return MciError::InvalidDeviceName;
    QFile file(QFile::decodeName(fileName));
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
        return MciError::FileNotFound;
    // Read now, so the song plays as it was when opened; songs are a few kilobytes.
    if (file.size() > MaxSongBytes)
        return MciError::InvalidFile;
    const QByteArray midi = file.readAll();
    if (!midi.startsWith("MThd"))
        return MciError::InvalidFile;
    m_song = OpenSong{alias, midi};

    // The synthesizer loads while the caller goes on, ready for the play command.
    Output *output = m_output;
    post([output, soundFont = m_soundFont] { output->load(soundFont); });
    return 0;
}

quint32 FluidSynthMci::play(qint64 from)
{
    if (from != 0)
        return MciError::OutOfRange;
    int generation;
    {
        const QMutexLocker lock(&m_mutex);
        if (const quint32 failure = std::exchange(m_unreportedFailure, 0))
            return failure;
        generation = ++m_generation;
        m_state = State::Starting;
        m_player = nullptr;
    }
    post([this, generation, midi = m_song->midi] { startOutput(generation, midi); });
    return 0;
}

QByteArray FluidSynthMci::mode()
{
    const QMutexLocker lock(&m_mutex);
    switch (m_state) {
    case State::Starting:
        return "not ready";
    case State::Playing:
        return fluid_player_get_status(static_cast<fluid_player_t *>(m_player)) == FLUID_PLAYER_PLAYING
            ? "playing"
            : "stopped";
    case State::Stopped:
        break;
    }
    return "stopped";
}

void FluidSynthMci::close()
{
    m_song.reset();
    {
        const QMutexLocker lock(&m_mutex);
        ++m_generation;
        m_state = State::Stopped;
        m_player = nullptr;
    }
    post([this] { stopOutput(); });
}

void FluidSynthMci::startOutput(int generation, const QByteArray &midi)
{
    {
        const QMutexLocker lock(&m_mutex);
        if (generation != m_generation)
            return;
    }
    Output &out = *m_output;
    out.stop();
    quint32 error = out.load(m_soundFont);
    if (!error) {
        out.player = new_fluid_player(out.synth);
        fluid_player_add_mem(out.player, midi.constData(), size_t(midi.size()));
        out.driver = out.openDriver(error);
    }
    if (!error)
        fluid_player_play(out.player);

    bool published = false;
    {
        const QMutexLocker lock(&m_mutex);
        // Closed or played again while starting: the request that came later wins.
        if (generation == m_generation) {
            if (error) {
                m_state = State::Stopped;
                m_unreportedFailure = error;
            } else {
                m_player = out.player;
                m_state = State::Playing;
                published = true;
            }
        }
    }
    if (!published)
        out.stop();
}

void FluidSynthMci::stopOutput()
{
    m_output->stop();
}
