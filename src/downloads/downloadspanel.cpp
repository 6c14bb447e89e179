/*
 * A dialog that lists the session's downloads from Downloads. Each row is a QTreeWidgetItem whose
 * name column DownloadRowDelegate paints from data roles, while hidden columns hold the same texts
 * for assistive tools. added and changed keep the items in step with entryAdded and entryChanged,
 * using the row as the item's index. The buttons act on the selected row: cancel goes to
 * Downloads, open and show go to DesktopFiles, and open stays disabled, with a visible reason,
 * when WhyItRuns gives one.
 */
#include "downloads/downloadspanel.h"

#include "widgets/keycommands.h"
#include "widgets/windowkeys.h"
#include "downloads/downloadrowdelegate.h"
#include "downloads/downloads.h"
#include "downloads/runnablefiles.h"
#include "platform/desktopfiles.h"
#include "widgets/festivebutton.h"
#include "widgets/festivepanel.h"
#include "widgets/focusmark.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QString sizeText(const DownloadEntry &entry)
{
    // A size of -1 shows as Unknown; a size of 0 is shown formatted.
    return entry.totalBytes >= 0 ? QLocale().formattedDataSize(entry.totalBytes)
                                 : DownloadsPanel::tr("Unknown");
}

QString stateText(const DownloadEntry &entry)
{
    switch (entry.state) {
    case DownloadEntry::State::Saving:
        return DownloadsPanel::tr("Saving");
    case DownloadEntry::State::Waiting:
        return DownloadsPanel::tr("Waiting for your answer");
    case DownloadEntry::State::Saved:
        return DownloadsPanel::tr("Saved");
    case DownloadEntry::State::Cancelled:
        return DownloadsPanel::tr("Cancelled");
    case DownloadEntry::State::Stopped:
        return DownloadsPanel::tr("Stopped: %1").arg(entry.reason);
    case DownloadEntry::State::Blocked:
        return DownloadsPanel::tr("Blocked: %1").arg(entry.reason);
    case DownloadEntry::State::Failed:
        return DownloadsPanel::tr("Failed: %1").arg(entry.reason);
    }
    return {};
}

// How far a download got, in percent; -1 while its size is not known.
int percentOf(const DownloadEntry &entry)
{
    // A saved download counts as full even when its size was never known.
    if (entry.state == DownloadEntry::State::Saved)
        return 100;
    // For example, 250 of 1000 bytes gives 25, and anything received past the total is capped at
    // 100.
    return entry.totalBytes > 0 ? int(qMin<qint64>(100, entry.receivedBytes * 100 / entry.totalBytes)) : -1;
}

} // namespace

DownloadsPanel::DownloadsPanel(Downloads &downloads, DesktopFiles &files, QWidget *parent)
    : QDialog(parent), m_downloads(downloads), m_files(files), m_list(new QTreeWidget), m_why(new QLabel)
{
    setObjectName(QStringLiteral("DownloadsPanel"));
    setWindowTitle(tr("Downloads"));
    // One drawn row per download: the name gets the row's width, the state wraps under it. The
    // other columns hold the same texts for whoever reads the list without seeing it.
    m_list->setHeaderLabels({tr("Name"), tr("Size"), tr("Progress"), tr("State")});
    m_list->setAccessibleName(tr("Downloads"));
    m_list->setHeaderHidden(true);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(false);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Only the name column stretches, and with the other columns hidden it fills the list's width.
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    for (int column : {SizeColumn, ProgressColumn, StateColumn})
        m_list->setColumnHidden(column, true);
    // The delegate is parented to m_list and is deleted with it.
    m_list->setItemDelegateForColumn(NameColumn, new DownloadRowDelegate(m_list));
    // Rows are as tall as their wrapped state needs at the list's width.
    connect(m_list->header(), &QHeaderView::sectionResized, m_list, &QTreeWidget::doItemsLayout);

    auto *buttons = new QDialogButtonBox;
    // Creates a FestiveButton, adds it to the box under role and returns it so it can be
    // connected.
    const auto button = [buttons](const QString &text, QDialogButtonBox::ButtonRole role) {
        auto *made = new FestiveButton(text);
        buttons->addButton(made, role);
        return made;
    };
    m_cancel = button(tr("Cancel download"), QDialogButtonBox::ActionRole);
    m_open = button(tr("Open"), QDialogButtonBox::ActionRole);
    m_show = button(tr("Show in folder"), QDialogButtonBox::ActionRole);
    button(tr("Close"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    connect(m_cancel, &QPushButton::clicked, this, &DownloadsPanel::cancelSelected);
    connect(m_open, &QPushButton::clicked, this, &DownloadsPanel::openSelected);
    connect(m_show, &QPushButton::clicked, this, &DownloadsPanel::showSelected);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &DownloadsPanel::selected);
    // Activating a row opens it with the same checks as the Open button.
    connect(m_list, &QTreeWidget::itemActivated, this, &DownloadsPanel::openSelected);

    FestivePanel *panel = FestivePanel::fill(*this);
    auto *layout = new QVBoxLayout(panel);
    layout->addWidget(m_list);
    m_why->setWordWrap(true);
    m_why->hide();
    layout->addWidget(m_why);
    layout->addWidget(buttons);
    panel->dress();
    new FocusMark(*panel);
    resize(640, 320);

    // Downloads from before the panel existed are added first, in order, and only then is the
    // signal connected, so the items' indices match the rows in Downloads.
    for (qsizetype row = 0; row < downloads.count(); ++row)
        added(row);
    connect(&downloads, &Downloads::entryAdded, this, &DownloadsPanel::added);
    connect(&downloads, &Downloads::entryChanged, this, &DownloadsPanel::changed);
    connect(&downloads, &Downloads::listRequested, this, &DownloadsPanel::Open);
    // Sets the buttons for the starting selection, which may be empty.
    selected();
}

void DownloadsPanel::bindKeys(WindowKeys &keys)
{
    keys.bind(KeyCommand::ShowDownloads, [this] { Open(); });
}

void DownloadsPanel::Open()
{
    // The newest row is chosen only when nothing is current, so reopening keeps the user's place.
    if (m_list->topLevelItemCount() > 0 && !m_list->currentItem())
        m_list->setCurrentItem(m_list->topLevelItem(m_list->topLevelItemCount() - 1));
    show();
    raise();
    activateWindow();
    m_list->setFocus(Qt::ShortcutFocusReason);
}

void DownloadsPanel::added(qsizetype row)
{
    // The item is appended at the end, so its index matches row as long as entryAdded arrives in
    // row order.
    auto *item = new QTreeWidgetItem;
    m_list->addTopLevelItem(item);
    changed(row);
    // The newest download becomes the current row.
    m_list->setCurrentItem(item);
}

void DownloadsPanel::changed(qsizetype row)
{
    // The item's index is the download's row; a row that has no item is ignored.
    QTreeWidgetItem *item = m_list->topLevelItem(int(row));
    if (!item)
        return;
    const DownloadEntry entry = m_downloads.entry(row);
    item->setText(NameColumn, entry.name);
    // A screen reader on the row hears which file it is and how it went.
    item->setData(NameColumn, Qt::AccessibleTextRole, tr("%1, %2").arg(entry.name, stateText(entry)));
    item->setToolTip(NameColumn, entry.filePath());
    item->setText(SizeColumn, sizeText(entry));
    const QString state = stateText(entry);
    // A new state may wrap onto more lines than the row has.
    const bool relayout = item->text(StateColumn) != state && !item->text(StateColumn).isEmpty();
    item->setText(StateColumn, state);
    const int percent = percentOf(entry);
    // The progress text is a percentage when the size is known, otherwise the bytes received.
    item->setText(ProgressColumn, percent >= 0 ? tr("%1%").arg(percent) : QLocale().formattedDataSize(entry.receivedBytes));
    item->setData(NameColumn, DownloadRowDelegate::SizeRole, item->text(SizeColumn));
    item->setData(NameColumn, DownloadRowDelegate::StateRole, item->text(StateColumn));
    // A download that was refused or ended early got nowhere worth a bar.
    const bool bar = entry.running() || entry.state == DownloadEntry::State::Saved;
    item->setData(NameColumn, DownloadRowDelegate::PercentRole,
                  !bar ? DownloadRowDelegate::NoBar : percent < 0 ? DownloadRowDelegate::Unknown : percent);
    item->setData(NameColumn, Qt::AccessibleDescriptionRole,
                  QStringLiteral("%1, %2, %3").arg(item->text(StateColumn), item->text(SizeColumn),
                                                    item->text(ProgressColumn)));
    if (relayout)
        m_list->doItemsLayout();
    // The buttons depend on the entry's state, so a change to the selected row refreshes them.
    if (item->isSelected())
        selected();
}

qsizetype DownloadsPanel::selectedRow() const
{
    const QList<QTreeWidgetItem *> items = m_list->selectedItems();
    // Returns -1 when nothing is selected, otherwise the first selected item's index.
    return items.isEmpty() ? -1 : m_list->indexOfTopLevelItem(items.first());
}

void DownloadsPanel::selected()
{
    const qsizetype row = selectedRow();
    const bool any = row >= 0;
    const DownloadEntry entry = any ? m_downloads.entry(row) : DownloadEntry{};
    m_cancel->setEnabled(any && entry.running());
    // Open and Show need a saved file that is still on disk; Open also needs WhyItRuns, judged
    // from TraitsOf the file, to give no reason.
    const bool saved = any && entry.state == DownloadEntry::State::Saved && QFileInfo::exists(entry.filePath());
    const QString why = saved ? WhyItRuns(TraitsOf(entry.filePath())) : QString();
    m_open->setEnabled(saved && why.isEmpty());
    m_show->setEnabled(saved);
    // The label shows only when there is a reason, and notOpened returns its text.
    m_why->setText(why.isEmpty() ? QString() : tr("%1 is not opened from here: %2. Show in folder shows it.").arg(entry.name, why));
    m_why->setVisible(!why.isEmpty());
}

QString DownloadsPanel::notOpened() const
{
    // Empty when the selected download may be opened.
    return m_why->text();
}

void DownloadsPanel::cancelSelected()
{
    // Does nothing when nothing is selected.
    if (const qsizetype row = selectedRow(); row >= 0)
        m_downloads.cancel(row);
}

// Asked again as it opens: the file may have changed since it was selected.
void DownloadsPanel::openSelected()
{
    selected();
    // Open is enabled only when a saved row is selected, so selectedRow is valid here.
    if (m_open->isEnabled())
        m_files.open(m_downloads.entry(selectedRow()).filePath());
}

void DownloadsPanel::showSelected()
{
    // Relies on the enabled state from the last call to selected, without checking the file again
    // as Open does.
    if (m_show->isEnabled())
        m_files.showInFolder(m_downloads.entry(selectedRow()).filePath());
}
