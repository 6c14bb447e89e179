#pragma once

#include "fakebrowser.h"
#include "platform/beep.h"
#include "platform/clock.h"
#include "platform/diskspace.h"
#include "platform/desktopfiles.h"
#include "platform/desktopnotifier.h"
#include "platform/mciinterface.h"
#include "platform/passwordvault.h"
#include "platform/messagebox.h"
#include "platform/platform.h"
#include "platform/printsetup.h"
#include "platform/randomsource.h"
#include "platform/screenmetrics.h"
#include "platform/settingsstore.h"

#include <QGuiApplication>
#include <QHash>
#include <QPrinter>
#include <QScreen>
#include <QRegularExpression>
#include <QStringList>


class FakeMessageBox : public MessageBox
{
public:
    void information(const QString &text) override { shown << QStringLiteral("information: ") + text; }
    void critical(const QString &text) override { shown << QStringLiteral("critical: ") + text; }
    QStringList shown;
};

class FixedClock : public Clock
{
public:
    QDate today() const override { return date; }
    QDate date{2026, 7, 1};
};

// Hands out a fixed sequence of numbers (cycling) and counts the seeds and draws.
class ScriptedRandom : public RandomSource
{
public:
    void seedFromTimer() override { ++seeds; }
    double next() override
    {
        if (seeds == 0)
            drawsBeforeSeed++;
        const double value = values.isEmpty() ? 0.0 : values[draws % values.size()];
        ++draws;
        return value;
    }
    QList<double> values;
    int seeds = 0;
    int draws = 0;
    int drawsBeforeSeed = 0;
};

class FakeScreen : public ScreenMetrics
{
public:
    double logicalDpiX() const override { return dpiX; }
    double logicalDpiY() const override { return dpiY; }
    QSize screenSize() const override { return size; }
    std::optional<QRect> workArea() const override { return area; }
    // The test's own ratio, or the screen's (QT_SCALE_FACTOR sets it for a whole run).
    qreal devicePixelRatio() const override
    {
        return ratio ? *ratio : QGuiApplication::primaryScreen()->devicePixelRatio();
    }
    std::optional<qreal> ratio;
    double dpiX = 96;
    double dpiY = 96;
    QSize size{792, 560};
    std::optional<QRect> area = QRect(0, 0, 792, 540);
};

class MemorySettings : public SettingsStore
{
public:
    QString get(const QString &app, const QString &section, const QString &key, const QString &def) const override
    {
        return values.value(app + QLatin1Char('/') + section + QLatin1Char('/') + key, def);
    }
    void save(const QString &app, const QString &section, const QString &key, const QString &value) override
    {
        values.insert(app + QLatin1Char('/') + section + QLatin1Char('/') + key, value);
    }
    void remove(const QString &app, const QString &section, const QString &key) override
    {
        const QString name = app + QLatin1Char('/') + section + QLatin1Char('/') + key;
        if (key.isEmpty())
            values.removeIf([&name](const auto &value) { return value.key().startsWith(name); });
        else
            values.remove(name);
    }
    QHash<QString, QString> values;
};

class CountingBeep : public Beep
{
public:
    void beep() override { ++beeps; }
    int beeps = 0;
};

// A command-string interface that answers each command by its first word from a script (by
// default: success, no reply text) and keeps every command it was sent.
class ScriptedMci : public MciInterface
{
public:
    struct Answer
    {
        quint32 error = 0;
        QByteArray reply;
    };
    quint32 sendString(const QByteArray &command, QByteArray &reply) override
    {
        sent << QString::fromLocal8Bit(command);
        const Answer answer = answers.value(command.left(command.indexOf(' ')));
        if (answer.error == 0) {
            const qsizetype length = std::min(answer.reply.size(), reply.size() - 1);
            std::copy_n(answer.reply.constData(), length, reply.data());
            reply[length] = '\0';
        }
        return answer.error;
    }
    bool getErrorString(quint32 error, QByteArray &buffer) override
    {
        if (!errorTexts.contains(error))
            return false;
        const QByteArray text = errorTexts.value(error);
        std::copy_n(text.constData(), std::min(text.size(), buffer.size() - 1), buffer.data());
        buffer[std::min(text.size(), buffer.size() - 1)] = '\0';
        return true;
    }
    // The commands sent with this first word.
    QStringList sentStarting(const QString &word) const
    {
        return sent.filter(QRegularExpression(QLatin1Char('^') + word + QLatin1String("\\b")));
    }
    QHash<QByteArray, Answer> answers;
    QHash<quint32, QByteArray> errorTexts;
    QStringList sent;
};

// A disk with as much room as a test says; -1, the start, is a disk that cannot tell.
struct FixedDiskSpace : DiskSpace
{
    qint64 freeBytes(const QString &) const override { return free; }
    qint64 free = -1;
};

// The print dialog, answered at once: to print into pdfFile when one is given, else cancelled.
class ScriptedPrintSetup : public PrintSetup
{
public:
    void ask(QPrinter &printer, QWidget *, std::function<void(bool accepted)> done) override
    {
        ++asked;
        offeredFile = printer.outputFileName();
        if (holdOpen) {
            open = std::move(done);
            return;
        }
        if (!pdfFile.isEmpty()) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdfFile);
        }
        done(!pdfFile.isEmpty());
    }
    // With holdOpen, the dialog stays open until dismissed.
    void dismiss() { std::exchange(open, nullptr)(false); }
    void close() override { open = nullptr; }
    QString pdfFile;
    bool holdOpen = false;
    std::function<void(bool)> open;
    // The file the dialog offered to print to.
    QString offeredFile;
    int asked = 0;
};

// A desktop that keeps the files it was asked to open or show.
class RecordingFiles : public DesktopFiles
{
public:
    void open(const QString &path) override { opened << path; }
    void showInFolder(const QString &path) override { shown << path; }
    QStringList opened;
    QStringList shown;
};

// A desktop whose notification service is there or not, and keeps what it was given.
class RecordingNotifier : public DesktopNotifier
{
public:
    void notify(const QString &title, const QString &message, std::function<void(bool shown)> done) override
    {
        notifications << QStringList{title, message};
        done(serviceThere);
    }
    bool serviceThere = true;
    QList<QStringList> notifications;
};

// A keyring in memory, running or not.
class MemoryVault : public PasswordVault
{
public:
    bool running() const override { return up; }
    void read(const QString &key, std::function<void(Outcome, const QString &)> done) override
    {
        if (entries.contains(key))
            done(Outcome::Found, entries.value(key));
        else
            done(Outcome::Missing, {});
    }
    void write(const QString &key, const QString &secret, std::function<void(bool)> done) override
    {
        entries.insert(key, secret);
        done(true);
    }
    void remove(const QString &key, std::function<void(bool)> done) override
    {
        entries.remove(key);
        done(true);
    }
    bool up = true;
    QHash<QString, QString> entries;
};

// Every seam with a test double, bundled.
struct FakePlatform
{
    FakeBrowserEngine browsers;
    FakeMessageBox messages;
    FixedClock clock;
    ScriptedRandom random;
    FakeScreen screen;
    MemorySettings settings;
    CountingBeep beep;
    ScriptedMci mci;
    FixedDiskSpace disk;
    ScriptedPrintSetup printing;
    RecordingNotifier notifier;
    RecordingFiles files;
    MemoryVault passwords;
    Platform platform{browsers, messages, clock, random, screen, settings, beep, mci, disk, printing, notifier, files,
                      passwords};
};
