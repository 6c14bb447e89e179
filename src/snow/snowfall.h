#pragma once

#include "snow/flakesteps.h"

#include <QList>
#include <QObject>

class ImageControl;
class LightLayer;
class RandomSource;

// Snow drifting down the window's margins. The flakes are images of the window, copies of the
// hidden template ImgSnow(0), made once by SetUpSnow and only moved afterwards.
class Snowfall : public QObject
{
    Q_OBJECT
public:
    // ImgSnow is the window's control array: element 0 is the template, the flakes follow it.
    Snowfall(QList<ImageControl *> &ImgSnow, LightLayer &lights, RandomSource &random, QObject *parent = nullptr);

    // Makes the flakes for these margins and scatters them over the whole height. Once only.
    void SetUpSnow(const SnowMargins &margins);
    // Puts a flake at a random start place just above the top edge.
    void PlaceFlake(ImageControl &flake);
    // One step of the fall: each flake in turn may move, and those fallen below the bottom
    // edge start again at the top.
    void TimerSnowTick();

    qint16 SnowflakeCount() const { return m_count; }

private:
    QList<ImageControl *> &m_flakes;
    LightLayer &m_lights;
    RandomSource &m_random;
    SnowMargins m_margins;
    qint16 m_count = 0;
};
