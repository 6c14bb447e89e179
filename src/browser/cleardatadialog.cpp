/*
 * Builds the clear-data dialog: checkboxes for what to clear, a box for how far back, the
 * remembered site permissions with a remove button, and a button that asks for the passwords
 * panel. kinds() and range() report the choices for the owner to act on once the dialog is
 * accepted. Removing a permission acts on the store at once and rebuilds the list. The dialog
 * deletes itself when closed.
 */
#include "browser/cleardatadialog.h"

#include "browser/permissionstore.h"
#include "platform/pagedialog.h"
#include "widgets/festivebutton.h"
#include "widgets/festivepanel.h"
#include "widgets/focusmark.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Each permission item keeps its origin and feature under these roles, so removeSelected can
// forget exactly that answer without parsing the shown text.
constexpr int OriginRole = Qt::UserRole;
constexpr int FeatureRole = Qt::UserRole + 1;

} // namespace

ClearDataDialog::ClearDataDialog(PermissionStore &permissions, QWidget *parent)
    : QDialog(parent), m_permissions(permissions)
{
    setObjectName(QStringLiteral("ClearDataDialog"));
    setWindowTitle(tr("Clear browsing data"));
    // The dialog is deleted when it closes, so no caller may keep its pointer past that.
    setAttribute(Qt::WA_DeleteOnClose);
    FestivePanel *panel = FestivePanel::fill(*this);
    auto *layout = new QVBoxLayout(panel);

    layout->addWidget(FestivePanel::heading(tr("Clear")));
    // Each box is kept together with the kind it stands for, and kinds() later combines the
    // checked ones.
    const auto kind = [&](const QString &text, BrowsingData data, bool checked) {
        auto *box = new QCheckBox(text);
        box->setChecked(checked);
        layout->addWidget(box);
        m_kinds.append({box, data});
    };
    kind(tr("Visited pages"), BrowsingData::Visits, true);
    kind(tr("Cookies and site data"), BrowsingData::Cookies, true);
    kind(tr("Cached files"), BrowsingData::Cache, true);
    // What the user decided for sites is kept unless asked for.
    kind(tr("Site permissions and zoom"), BrowsingData::SiteSettings, false);

    auto *when = new QFormLayout;
    m_range = new QComboBox;
    // Each item stores its range as the enum's int, which range() turns back into the enum, so the
    // items' order does not matter.
    m_range->addItem(tr("The last hour"), int(ClearingRange::LastHour));
    m_range->addItem(tr("Today"), int(ClearingRange::Today));
    m_range->addItem(tr("Everything"), int(ClearingRange::Everything));
    when->addRow(tr("From:"), m_range);
    layout->addLayout(when);

    layout->addWidget(FestivePanel::heading(tr("Site permissions")));
    m_answers = new QListWidget;
    m_answers->setObjectName(QStringLiteral("SitePermissions"));
    // Every answer is read whole, without scrolling sideways.
    m_answers->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    m_answers->setWordWrap(true);
    layout->addWidget(m_answers);
    m_remove = new FestiveButton(tr("Remove"));
    // Disabled until a row becomes current.
    m_remove->setEnabled(false);
    layout->addWidget(m_remove, 0, Qt::AlignRight);
    connect(m_answers, &QListWidget::currentRowChanged, this, [this](int row) { m_remove->setEnabled(row >= 0); });
    connect(m_remove, &QPushButton::clicked, this, &ClearDataDialog::removeSelected);
    // The answers are listed here once; only removeSelected lists them again, so answers stored
    // while the dialog is open do not appear.
    listPermissions();

    // Saved passwords are not browsing data: they are looked over and removed in a panel of
    // their own.
    auto *passwords = new FestiveButton(tr("Passwords..."));
    passwords->setObjectName(QStringLiteral("PasswordsButton"));
    layout->addWidget(passwords, 0, Qt::AlignLeft);
    connect(passwords, &QPushButton::clicked, this, &ClearDataDialog::passwordsRequested);

    auto *buttons = new QDialogButtonBox;
    auto *clear = new FestiveButton(tr("Clear"));
    clear->setChief(true);
    buttons->addButton(clear, QDialogButtonBox::AcceptRole);
    buttons->addButton(new FestiveButton(tr("Cancel")), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    panel->dress();
    new FocusMark(*panel);
}

BrowsingDataKinds ClearDataDialog::kinds() const
{
    BrowsingDataKinds kinds;
    // kinds starts empty, so with no box checked nothing is asked for and no store is called.
    for (const auto &[box, data] : m_kinds) {
        if (box->isChecked())
            kinds |= data;
    }
    return kinds;
}

ClearingRange ClearDataDialog::range() const
{
    // Reads the int stored with the chosen item.
    return ClearingRange(m_range->currentData().toInt());
}

void ClearDataDialog::listPermissions()
{
    // Cleared first, so a repeated call lists each answer only once.
    m_answers->clear();
    for (const SitePermission &answer : m_permissions.remembered()) {
        const QString text = answer.allowed ? tr("%1: %2, allowed") : tr("%1: %2, blocked");
        // The text shows the site derived from the origin, while the item keeps the full origin
        // for removal.
        auto *item = new QListWidgetItem(text.arg(SiteOf(QUrl(answer.origin)), PageFeaturesText(answer.feature)));
        item->setData(OriginRole, answer.origin);
        item->setData(FeatureRole, int(answer.feature));
        m_answers->addItem(item);
    }
    // The placeholder has no origin data and NoItemFlags, so it cannot be selected or acted on.
    if (m_answers->count() == 0) {
        auto *none = new QListWidgetItem(tr("No site has asked yet."));
        none->setFlags(Qt::NoItemFlags);
        m_answers->addItem(none);
    }
}

void ClearDataDialog::removeSelected()
{
    const QListWidgetItem *item = m_answers->currentItem();
    // The placeholder holds no origin, so it is ignored just as having no current item is.
    if (!item || item->data(OriginRole).isNull())
        return;
    m_permissions.forget(item->data(OriginRole).toString(), PageFeature(item->data(FeatureRole).toInt()));
    // Rebuilt so that the forgotten answer disappears from the list.
    listPermissions();
}
