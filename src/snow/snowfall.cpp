/*
 * Makes the falling snow as copies of the template image at index 0 of the shared control array,
 * then moves them one step on each timer tick. SetUpSnow has to run before the first
 * TimerSnowTick, because it sets the margins and the flake count that the tick walks through. The
 * flakes sit at indices 1 to m_count, after the template.
 */
#include "snow/snowfall.h"

#include "platform/randomsource.h"
#include "widgets/lightcontrol.h"
#include "widgets/lightlayer.h"

Snowfall::Snowfall(QList<ImageControl *> &ImgSnow, LightLayer &lights, RandomSource &random, QObject *parent)
    : QObject(parent), m_flakes(ImgSnow), m_lights(lights), m_random(random)
{
}

void Snowfall::SetUpSnow(const SnowMargins &margins)
{
    m_margins = margins;
    // The global SnowflakeCount, not this class's member of the same name, gives the count from
    // the margin width.
    m_count = ::SnowflakeCount(margins.MarginsWidth);
    const ImageControl &flakeTemplate = *m_flakes.first();
    // Reserves room for the template plus every new flake.
    m_flakes.reserve(m_count + 1);
    for (qint16 i = 1; i <= m_count; ++i) {
        // Each flake is named after its index (the template is 0) and starts with the template's
        // geometry until PlaceFlake moves it.
        auto *flake = m_lights.add(new ImageControl(QStringLiteral("ImgSnow(%1)").arg(i), flakeTemplate.geometry()));
        flake->hide();
        m_flakes.append(flake);
        flake->sendToBack();
        flake->setPicture(flakeTemplate.picture());
        PlaceFlake(*flake);
        // Spread over the whole height from the start, rather than all arriving at once.
        flake->move({flake->left(), static_cast<int>(m_random.next() * m_margins.ClientHeight)});
        flake->show();
    }
}

void Snowfall::PlaceFlake(ImageControl &flake)
{
    flake.move(FlakeStartPlace(m_margins, flake.height(), m_random));
}

void Snowfall::TimerSnowTick()
{
    for (qint16 i = 1; i <= m_count; ++i) {
        // Counting from 1 skips the template at index 0, so the template never moves.
        ImageControl &flake = *m_flakes.at(i);
        const std::optional<QPoint> to = FlakeMove(flake.geometry().topLeft(), m_random);
        // FlakeMove can return no point, and then this flake stays where it is for this tick.
        if (!to)
            continue;
        flake.move(*to);
        // The flake is checked after it moves, so a flake that has just passed the bottom margin
        // goes back to the top on the same tick.
        if (FlakeHasFallen(flake.top(), m_margins))
            PlaceFlake(flake);
    }
}
