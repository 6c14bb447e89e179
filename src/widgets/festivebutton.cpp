/*
 * Draws a push button from a stretched picture face, with a shaded overlay when it is pressed or
 * hovered and centred text in the look's colours. setChief switches between the plain and gold
 * faces and changes the text colour.
 */
#include "widgets/festivebutton.h"

#include "widgets/festivelook.h"

#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <qdrawutil.h>

namespace {

// The face as drawn at build time for this density: the double-density copy for any screen
// denser than an ordinary one, so the rim never blurs from being enlarged.
QPixmap face(bool chief, qreal ratio)
{
    // Any ratio above 1, such as 1.25, uses the @2x picture. The pixmap cache is keyed by the
    // resource path.
    const bool dense = ratio > 1;
    const QString path = QStringLiteral(":/pictures/%1%2.png")
                             .arg(chief ? QStringLiteral("buttongold") : QStringLiteral("button"),
                                  dense ? QStringLiteral("@2x") : QString());
    QPixmap picture;
    if (!QPixmapCache::find(path, &picture)) {
        picture.load(path);
        // Giving the pixmap its ratio lets paintEvent scale the corner margins into the picture's
        // own pixels.
        picture.setDevicePixelRatio(dense ? 2 : 1);
        QPixmapCache::insert(path, picture);
    }
    return picture;
}

} // namespace

FestiveButton::FestiveButton(const QString &text, QWidget *parent) : QPushButton(text, parent)
{
    setFont(FestiveLook::Font(FestiveLook::BodyPoints, true));
    setAutoDefault(false);
    setAttribute(Qt::WA_Hover);
}

void FestiveButton::setChief(bool chief)
{
    m_chief = chief;
    update();
}

QColor FestiveButton::textColor() const
{
    // A chief button keeps its pine text when disabled; the opacity in paintEvent dims the whole
    // button instead.
    if (!isEnabled())
        return m_chief ? FestiveLook::Pine : FestiveLook::FadedText;
    return m_chief ? FestiveLook::Pine : FestiveLook::Text;
}

QSize FestiveButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // The width is the text width plus Padding on both sides and one Corner. The height is the
    // line height plus Padding.
    return {metrics.horizontalAdvance(text()) + 2 * Padding + Corner, metrics.height() + Padding};
}

QSize FestiveButton::minimumSizeHint() const
{
    return sizeHint();
}

void FestiveButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!isEnabled())
        painter.setOpacity(0.55);
    const QMargins corners(Corner, Corner, Corner, Corner);
    const QPixmap picture = face(m_chief, devicePixelRatioF());
    // The corners are drawn unscaled and the middle is stretched, so the rim keeps its shape at
    // any button size.
    qDrawBorderPixmap(&painter, rect(), corners, picture, picture.rect(), corners * picture.devicePixelRatio());
    if (isDown() || (underMouse() && isEnabled())) {
        // Pressed sinks the face a shade; the pointer over it lifts it one.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(isDown() ? QColor(0, 0, 0, 60) : QColor(255, 255, 255, 30));
        // The overlay is inset 1.5 pixels with a radius of Corner minus 2, so it stays inside the
        // picture's rim.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), Corner - 2, Corner - 2);
    }
    painter.setOpacity(1);
    painter.setPen(textColor());
    painter.setFont(font());
    // A pressed button moves its text down 1 pixel, and the mnemonic underline is shown.
    painter.drawText(rect().translated(0, isDown() ? 1 : 0), Qt::AlignCenter | Qt::TextShowMnemonic, text());
}
