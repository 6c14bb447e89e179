/*
 * Reads a whole WAV file into 16-bit samples and measures peak and root-mean-square level over a
 * span of frames.
 */
#include "wavfile.h"

#include <QFile>
#include <QtEndian>

#include <cmath>

WavFile::WavFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    const qsizetype format = bytes.indexOf("fmt ");
    const qsizetype data = bytes.indexOf("data");
    if (!bytes.startsWith("RIFF") || format < 0 || data < 0 || bytes.size() < data + 8)
        return;
    // The sample rate sits 12 bytes past the "fmt " tag, after the chunk size, format and channel
    // count.
    sampleRate = int(qFromLittleEndian<quint32>(bytes.constData() + format + 12));
    // Samples are everything after the 8-byte data header, so 1001 bytes there give 500 samples
    // and drop the odd byte.
    const qsizetype count = (bytes.size() - data - 8) / 2;
    samples.resize(count);
    memcpy(samples.data(), bytes.constData() + data + 8, size_t(count) * 2);
    finished = qFromLittleEndian<quint32>(bytes.constData() + data + 4) == quint32(count * 2);
}

double WavFile::peak(qsizetype from, qsizetype to) const
{
    // Frame bounds are doubled into sample indexes, so both channels count; -32768 reads as 1.0.
    if (to < 0)
        to = frames();
    int largest = 0;
    for (qsizetype i = from * 2; i < to * 2; ++i)
        largest = std::max(largest, std::abs(int(samples[i])));
    return largest / 32768.0;
}

double WavFile::rms(qsizetype from, qsizetype to) const
{
    if (to < 0)
        to = frames();
    // An empty span returns 0 and never divides by zero.
    if (to <= from)
        return 0;
    double sum = 0;
    for (qsizetype i = from * 2; i < to * 2; ++i)
        sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / double((to - from) * 2)) / 32768.0;
}
