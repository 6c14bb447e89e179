#pragma once

#include <QList>
#include <QObject>

#include <array>

class BrowserWindowSet;
class PictureBox;
class QImage;
struct BulbLink;
struct BulbRing;

// The cell of a recorded bulb in the sprite sheets, which hold a picture and a mask for every
// colour, strip and lamp state, in that order of precedence, dark before lit.
qint16 BulbSpriteCell(qint16 regionIndex, const BulbLink &link);

// Draws the current window's ring on the four strips. Each strip shows the window background
// that lies beneath it, saved once at layout; a bulb is composed in a scratch cell over a clean
// copy of that background, and only the finished cell goes to the strip and is refreshed.
class BulbPainter : public QObject
{
    Q_OBJECT
public:
    struct Surfaces
    {
        // The window's persistent image, its background painted.
        const QImage &form;
        std::array<PictureBox *, 4> &RegionBulbs;
        // Element 0 comes with the window; the others are made here.
        QList<PictureBox *> &PicBulbBackground;
        PictureBox &PicTempBulb;
        PictureBox &PicBulbColorArray;
        PictureBox &PicBulbMaskArray;
    };

    BulbPainter(Surfaces surfaces, const BrowserWindowSet &windows, const BulbRing &ring,
                QObject *parent = nullptr);

    // Saves the background under each placed strip and paints the strips with it.
    void CaptureBulbBackgrounds();
    // Draws one position of the current window: its bulb, or bare background while unused.
    void DrawBulb(qint16 position);

private:
    Surfaces m_surfaces;
    const BrowserWindowSet &m_windows;
    const BulbRing &m_ring;
};
