#pragma once

#include <QList>
#include <QString>

// The samples of a 16-bit stereo WAV file, read up to the file's end even while its writer
// still has it open and has not yet written its sizes.
struct WavFile
{
    explicit WavFile(const QString &path);

    double seconds() const { return frames() / double(sampleRate); }
    qsizetype frames() const { return samples.size() / 2; }
    // The largest sample and the root mean square of frames [from, to), in full scale.
    double peak(qsizetype from = 0, qsizetype to = -1) const;
    double rms(qsizetype from = 0, qsizetype to = -1) const;

    QList<qint16> samples; // left and right in turn
    int sampleRate = 44100;
    bool finished = false; // its sizes are written: the writer has closed it
};
