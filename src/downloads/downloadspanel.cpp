#include "downloads/downloadspanel.h"

#include "browser/keycommands.h"
#include "browser/windowkeys.h"
#include "downloads/downloads.h"
#include "platform/desktopfiles.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QString sizeText(const DownloadEntry &entry)
{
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
    if (entry.state == DownloadEntry::State::Saved)
        return 100;
    return entry.totalBytes > 0 ? int(qMin<qint64>(100, entry.receivedBytes * 100 / entry.totalBytes)) : -1;
}

} // namespace

DownloadsPanel::DownloadsPanel(Downloads &downloads, DesktopFiles &files, QWidget *parent)
    : QDialog(parent), m_downloads(downloads), m_files(files), m_list(new QTreeWidget)
{
    setObjectName(QStringLiteral("DownloadsPanel"));
    setWindowTitle(tr("Downloads"));
    m_list->setHeaderLabels({tr("Name"), tr("Size"), tr("Progress"), tr("State")});
    m_list->setAccessibleName(tr("Downloads"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->header()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionResizeMode(StateColumn, QHeaderView::ResizeToContents);

    auto *buttons = new QDialogButtonBox;
    m_cancel = buttons->addButton(tr("Cancel download"), QDialogButtonBox::ActionRole);
    m_open = buttons->addButton(tr("Open"), QDialogButtonBox::ActionRole);
    m_show = buttons->addButton(tr("Show in folder"), QDialogButtonBox::ActionRole);
    buttons->addButton(QDialogButtonBox::Close);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    connect(m_cancel, &QPushButton::clicked, this, &DownloadsPanel::cancelSelected);
    connect(m_open, &QPushButton::clicked, this, &DownloadsPanel::openSelected);
    connect(m_show, &QPushButton::clicked, this, &DownloadsPanel::showSelected);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &DownloadsPanel::selected);
    connect(m_list, &QTreeWidget::itemActivated, this, &DownloadsPanel::openSelected);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    resize(640, 320);

    for (qsizetype row = 0; row < downloads.count(); ++row)
        added(row);
    connect(&downloads, &Downloads::entryAdded, this, &DownloadsPanel::added);
    connect(&downloads, &Downloads::entryChanged, this, &DownloadsPanel::changed);
    connect(&downloads, &Downloads::listRequested, this, &DownloadsPanel::Open);
    selected();
}

void DownloadsPanel::bindKeys(WindowKeys &keys)
{
    keys.bind(KeyCommand::ShowDownloads, [this] { Open(); });
}

void DownloadsPanel::Open()
{
    if (m_list->topLevelItemCount() > 0 && !m_list->currentItem())
        m_list->setCurrentItem(m_list->topLevelItem(m_list->topLevelItemCount() - 1));
    show();
    raise();
    activateWindow();
    m_list->setFocus(Qt::ShortcutFocusReason);
}

void DownloadsPanel::added(qsizetype row)
{
    auto *item = new QTreeWidgetItem;
    m_list->addTopLevelItem(item);
    auto *progress = new QProgressBar;
    progress->setAccessibleName(tr("Progress"));
    m_list->setItemWidget(item, ProgressColumn, progress);
    changed(row);
    m_list->setCurrentItem(item);
}

void DownloadsPanel::changed(qsizetype row)
{
    QTreeWidgetItem *item = m_list->topLevelItem(int(row));
    if (!item)
        return;
    const DownloadEntry entry = m_downloads.entry(row);
    item->setText(NameColumn, entry.name);
    // A screen reader on the row hears which file it is and how it went.
    item->setData(NameColumn, Qt::AccessibleTextRole, tr("%1, %2").arg(entry.name, stateText(entry)));
    item->setToolTip(NameColumn, entry.filePath());
    item->setText(SizeColumn, sizeText(entry));
    item->setText(StateColumn, stateText(entry));
    const int percent = percentOf(entry);
    // The bar's text is for those who do not see it.
    item->setText(ProgressColumn, percent >= 0 ? tr("%1%").arg(percent) : QLocale().formattedDataSize(entry.receivedBytes));
    if (auto *progress = qobject_cast<QProgressBar *>(m_list->itemWidget(item, ProgressColumn))) {
        // A bar that moves back and forth while the size is unknown; one that ended shows how far.
        progress->setRange(0, percent < 0 && entry.running() ? 0 : 100);
        progress->setValue(qMax(0, percent));
        progress->setEnabled(entry.running() || entry.state == DownloadEntry::State::Saved);
    }
    if (item->isSelected())
        selected();
}

qsizetype DownloadsPanel::selectedRow() const
{
    const QList<QTreeWidgetItem *> items = m_list->selectedItems();
    return items.isEmpty() ? -1 : m_list->indexOfTopLevelItem(items.first());
}

void DownloadsPanel::selected()
{
    const qsizetype row = selectedRow();
    const bool any = row >= 0;
    const DownloadEntry entry = any ? m_downloads.entry(row) : DownloadEntry{};
    m_cancel->setEnabled(any && entry.running());
    const bool saved = any && entry.state == DownloadEntry::State::Saved && QFileInfo::exists(entry.filePath());
    m_open->setEnabled(saved);
    m_show->setEnabled(saved);
}

void DownloadsPanel::cancelSelected()
{
    if (const qsizetype row = selectedRow(); row >= 0)
        m_downloads.cancel(row);
}

void DownloadsPanel::openSelected()
{
    if (m_open->isEnabled())
        m_files.open(m_downloads.entry(selectedRow()).filePath());
}

void DownloadsPanel::showSelected()
{
    if (m_show->isEnabled())
        m_files.showInFolder(m_downloads.entry(selectedRow()).filePath());
}
