#include "history/addresscompletion.h"

#include "history/historythread.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

constexpr int UrlRole = Qt::UserRole;
constexpr int TitleRole = Qt::UserRole + 1;
// Room around a row's texts, in pixels.
constexpr int RowPadding = 3;

// A row: the page's title, then its address in a quieter colour; the address alone for a page
// without a title.
class CompletionRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette &palette = option.palette;
        painter->fillRect(option.rect, selected ? palette.highlight() : palette.base());
        const QRect room = option.rect.adjusted(RowPadding, 0, -RowPadding, 0);
        const QString title = index.data(TitleRole).toString();
        const QString url = index.data(UrlRole).toString();
        const QFontMetrics metrics(option.font);
        int x = room.left();
        if (!title.isEmpty()) {
            const QString shown = metrics.elidedText(title, Qt::ElideRight, room.width() * 2 / 3);
            painter->setPen(selected ? palette.highlightedText().color() : palette.text().color());
            painter->drawText(QRect(x, room.top(), room.width(), room.height()), Qt::AlignVCenter, shown);
            x += metrics.horizontalAdvance(shown + QStringLiteral("   "));
        }
        painter->setPen(selected ? palette.highlightedText().color() : palette.placeholderText().color());
        painter->drawText(QRect(x, room.top(), room.right() - x, room.height()), Qt::AlignVCenter,
                          metrics.elidedText(url, Qt::ElideRight, room.right() - x));
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return QSize(0, QFontMetrics(option.font).height() + 2 * RowPadding);
    }
};

} // namespace

AddressCompletion::AddressCompletion(QLineEdit &edit, QWidget &host, HistoryThread &history, QObject *parent)
    : QObject(parent), m_edit(edit), m_history(history), m_list(new QListWidget(&host))
{
    m_list->setObjectName(QStringLiteral("AddressCompletion"));
    // The keyboard stays in the address box, a click on the list included.
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setAccessibleName(tr("Suggestions"));
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setItemDelegate(new CompletionRowDelegate(m_list));
    m_list->setFont(edit.font());
    QPalette palette = edit.palette();
    palette.setColor(QPalette::Highlight, palette.color(QPalette::Text));
    palette.setColor(QPalette::HighlightedText, palette.color(QPalette::Base));
    palette.setColor(QPalette::PlaceholderText, palette.color(QPalette::Text).darker(130));
    m_list->setPalette(palette);
    m_list->hide();

    connect(&edit, &QLineEdit::textEdited, this, &AddressCompletion::typedText);
    connect(&history, &HistoryThread::completionsReady, this, &AddressCompletion::completionsReady);
    connect(m_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { choose(m_list->row(item)); });
    qApp->installEventFilter(this);
}

bool AddressCompletion::isOpen() const
{
    return m_list->isVisible();
}

int AddressCompletion::highlighted() const
{
    return m_list->currentRow();
}

void AddressCompletion::close()
{
    m_list->hide();
    m_rows.clear();
    // What was typed has had its answer: one still on its way finds nobody waiting.
    m_typed.clear();
}

void AddressCompletion::typedText(const QString &text)
{
    m_typed = text;
    if (text.trimmed().isEmpty()) {
        close();
        return;
    }
    m_history.complete(text);
}

void AddressCompletion::completionsReady(const QString &typed, const QList<VisitRow> &rows)
{
    // An answer to text that was typed over, or to a box that was left (Enter, the find field,
    // a click in the page), is not shown: the list would sit over the window with nobody typing.
    if (typed != m_typed || m_edit.text() != typed || !m_edit.hasFocus())
        return;
    m_rows = rows;
    if (rows.isEmpty()) {
        close();
        return;
    }
    fill();
    emit shown();
}

void AddressCompletion::fill()
{
    m_list->clear();
    for (const VisitRow &row : std::as_const(m_rows)) {
        auto *item = new QListWidgetItem(row.url, m_list);
        item->setData(UrlRole, row.url);
        item->setData(TitleRole, row.title);
        item->setData(Qt::AccessibleTextRole, row.title.isEmpty() ? row.url : tr("%1, %2").arg(row.title, row.url));
    }
    m_list->setCurrentRow(-1);
    const int frame = 2 * m_list->frameWidth();
    const int height = m_list->sizeHintForRow(0) * int(m_rows.size()) + frame;
    const QRect box = m_edit.geometry();
    m_list->setGeometry(box.left(), box.bottom() + 1, box.width(), height);
    m_list->raise();
    m_list->show();
}

void AddressCompletion::highlight(int row)
{
    m_list->setCurrentRow(row);
    m_edit.setText(row < 0 ? m_typed : m_rows.at(row).url);
}

void AddressCompletion::removeHighlighted()
{
    const int row = m_list->currentRow();
    m_history.remove(m_rows.takeAt(row).url);
    if (m_rows.isEmpty()) {
        const QString typed = m_typed;
        close();
        m_edit.setText(typed);
        return;
    }
    fill();
    // The page that took the removed one's place is highlighted, or the last one.
    highlight(qMin(row, int(m_rows.size()) - 1));
}

void AddressCompletion::choose(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    m_edit.setText(m_rows.at(row).url);
    close();
    emit chosen();
}

bool AddressCompletion::keyPressed(const QKeyEvent &key)
{
    if (!m_edit.hasFocus())
        return false;
    if (!isOpen()) {
        // Down asks for the list again after it was closed.
        if (key.key() == Qt::Key_Down && key.modifiers() == Qt::NoModifier && !m_edit.text().trimmed().isEmpty()) {
            m_typed = m_edit.text();
            m_history.complete(m_typed);
            return true;
        }
        return false;
    }
    const int row = m_list->currentRow();
    switch (key.key()) {
    case Qt::Key_Down:
        highlight(qMin(row + 1, int(m_rows.size()) - 1));
        return true;
    case Qt::Key_Up:
        highlight(qMax(row - 1, -1));
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The box holds the highlighted page's address: Enter goes there as it goes anywhere.
        close();
        return false;
    case Qt::Key_Delete:
        if (!(key.modifiers() & Qt::ShiftModifier) || row < 0)
            return false;
        removeHighlighted();
        return true;
    case Qt::Key_Escape: {
        const QString typed = m_typed;
        close();
        m_edit.setText(typed);
        return true;
    }
    default:
        return false;
    }
}

bool AddressCompletion::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &m_edit)
        return false;
    if (event->type() == QEvent::KeyPress)
        return keyPressed(*static_cast<QKeyEvent *>(event));
    if (event->type() == QEvent::FocusOut)
        close();
    return false;
}
