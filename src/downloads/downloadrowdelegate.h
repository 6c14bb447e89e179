#pragma once

#include <QStyledItemDelegate>

// One row of the downloads list, drawn in the panels' look: the name across the row with the
// size at its end, the state under it, wrapped where it runs long, and the progress under that
// while the download runs or once it is saved.
class DownloadRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    enum Role { SizeRole = Qt::UserRole + 1, StateRole, PercentRole };
    // PercentRole while the size is not known yet; NoBar where no progress is shown.
    static constexpr int Unknown = -1;
    static constexpr int NoBar = -2;

    static constexpr int Padding = 6;
    static constexpr int BarHeight = 10;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Where each part of a row goes, for a row of this width at this place.
    struct Parts
    {
        QRect name;
        QRect size;
        QRect state;
        QRect bar;
        int height = 0;
    };
    static Parts layOut(const QStyleOptionViewItem &option, const QModelIndex &index, const QRect &row);
};
