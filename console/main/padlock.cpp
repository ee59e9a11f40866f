/*
 * Paints a padlock into a square, transparent pixmap of `size` pixels, with every coordinate a
 * fraction of the size so the picture scales. The open state gets a red body, a shackle lifted by
 * 12% of the size and only its right leg. The closed state gets a yellow body and both legs.
 */
#include "console/main/padlock.h"

#include <QPainter>
#include <QPainterPath>

namespace console
{

QPixmap makePadlock(PadlockState state, int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const bool open = state == PadlockState::Open;
    const QColor body = open ? QColor(215, 30, 30) : QColor(235, 190, 20);
    const QColor edge = body.darker(160);
    const qreal s = size;

    // Shackle: an arch above the body; lifted and swung aside when open.
    QPen shackle(QColor(120, 120, 125), s * 0.09, Qt::SolidLine, Qt::FlatCap);
    p.setPen(shackle);
    p.setBrush(Qt::NoBrush);
    const qreal lift = open ? s * 0.12 : 0;
    const QRectF arc(s * 0.27, s * 0.08 - lift, s * 0.46, s * 0.5);
    // Qt counts arc angles in sixteenths of a degree, so 0 to 180*16 draws the upper half of the
    // ellipse.
    p.drawArc(arc, 0, 180 * 16);
    const qreal legTop = arc.center().y();
    const qreal bodyTop = s * 0.45;
    p.drawLine(QPointF(arc.right(), legTop), QPointF(arc.right(), bodyTop));
    if (!open)
        p.drawLine(QPointF(arc.left(), legTop), QPointF(arc.left(), bodyTop));

    // Body with a keyhole.
    p.setPen(QPen(edge, s * 0.04));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(s * 0.16, bodyTop, s * 0.68, s * 0.48), s * 0.08, s * 0.08);
    p.setPen(Qt::NoPen);
    p.setBrush(edge);
    p.drawEllipse(QPointF(s * 0.5, s * 0.63), s * 0.07, s * 0.07);
    p.drawRect(QRectF(s * 0.47, s * 0.65, s * 0.06, s * 0.16));
    return pm;
}

} // namespace console
