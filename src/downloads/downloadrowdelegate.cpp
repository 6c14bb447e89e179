/*
 * Lays out and paints one row of the downloads list from the item's display text and its size,
 * state and percent roles. paint and sizeHint both call layOut, so a row is given exactly the
 * height its parts are drawn in. sizeHint lays the row out at the viewport's width starting from y
 * 0, while paint lays it out inside the row's own rectangle.
 */
#include "downloads/downloadrowdelegate.h"

#include "widgets/festivelook.h"
#include "widgets/progressdrawing.h"

#include <QAbstractItemView>
#include <QPainter>

namespace {

QFont nameFont(const QStyleOptionViewItem &option)
{
    QFont bold = option.font;
    bold.setBold(true);
    return bold;
}

// The room a row has: the list's width, whatever the item's own rectangle says while it is
// being measured.
int rowWidth(const QStyleOptionViewItem &option)
{
    if (const auto *view = qobject_cast<const QAbstractItemView *>(option.widget))
        return view->viewport()->width();
    return option.rect.width();
}

} // namespace

DownloadRowDelegate::Parts DownloadRowDelegate::layOut(const QStyleOptionViewItem &option, const QModelIndex &index,
                                                       const QRect &row)
{
    Parts parts;
    const QRect inside = row.adjusted(Padding, Padding, -Padding, -Padding);
    const QFontMetrics nameMetrics(nameFont(option));
    const QFontMetrics metrics(option.font);
    const QString size = index.data(SizeRole).toString();
    const int sizeWidth = metrics.horizontalAdvance(size);
    // The size is placed against the right edge of the inside area. For a row 640 wide at x 0,
    // inside.right() is 633, so a size 50 wide starts at 584.
    parts.size = QRect(inside.right() - sizeWidth + 1, inside.top(), sizeWidth, nameMetrics.height());
    // The name gets the rest of the width, minus a padding gap before the size. A size wider than
    // the row leaves the name zero wide rather than negative.
    parts.name = QRect(inside.left(), inside.top(), qMax(0, inside.width() - sizeWidth - Padding), nameMetrics.height());
    // The very tall bound lets boundingRect wrap the state over as many lines as it needs. Only
    // the height it returns is kept; the width is the full inside width.
    const QRect stateBounds(inside.left(), parts.name.bottom() + 1, inside.width(), 100000);
    const QRect state = metrics.boundingRect(stateBounds, Qt::TextWordWrap, index.data(StateRole).toString());
    parts.state = QRect(stateBounds.topLeft(), QSize(inside.width(), state.height()));
    int bottom = parts.state.bottom();
    // Unknown (-1) still gets a bar. Only NoBar leaves the bar out, which makes the row shorter.
    if (index.data(PercentRole).toInt() != NoBar) {
        parts.bar = QRect(inside.left(), bottom + 1 + Padding / 2, inside.width(), BarHeight);
        bottom = parts.bar.bottom();
    }
    // The height is measured from the row's top, so it is the same at y 0 and at the row's place
    // in the view. For example, a bottom of 60 with a top of 0 gives 67.
    parts.height = bottom + 1 + Padding - row.top();
    return parts;
}

void DownloadRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    const bool selected = option.state & QStyle::State_Selected;
    painter->fillRect(option.rect, selected ? FestiveLook::Field : FestiveLook::Pine);
    if (selected)
        painter->fillRect(QRect(option.rect.topLeft(), QSize(Padding / 2, option.rect.height())), FestiveLook::Gold);
    const Parts parts = layOut(option, index, option.rect);

    const QFont bold = nameFont(option);
    painter->setFont(bold);
    painter->setPen(FestiveLook::Text);
    const QString name = index.data(Qt::DisplayRole).toString();
    // Eliding in the middle keeps both the start of a long name and its extension visible.
    painter->drawText(parts.name, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(bold).elidedText(name, Qt::ElideMiddle, parts.name.width()));
    painter->setFont(option.font);
    painter->setPen(FestiveLook::PaleText);
    painter->drawText(parts.size, Qt::AlignRight | Qt::AlignVCenter, index.data(SizeRole).toString());
    painter->drawText(parts.state, Qt::TextWordWrap, index.data(StateRole).toString());
    // parts.bar stays a null rectangle when layOut placed no bar.
    if (!parts.bar.isNull())
        ProgressDrawing::Draw(*painter, parts.bar, index.data(PercentRole).toInt());
    // The line along the bottom edge separates this row from the next.
    painter->setPen(FestiveLook::Pine.darker(160));
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
}

QSize DownloadRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int width = rowWidth(option);
    return {width, layOut(option, index, QRect(0, 0, width, 0)).height};
}
