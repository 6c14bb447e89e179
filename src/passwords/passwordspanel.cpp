/*
 * A dialog listing each saved account's site and user, with a masked password. The list is rebuilt
 * from the store whenever the store changes and whenever the dialog finishes, so any revealed
 * password goes then. The buttons reveal or remove the current row's account, or remove all, and
 * their enabled states follow the list. Opening waits for the store's index to be read.
 */
#include "passwords/passwordspanel.h"

#include "widgets/keycommands.h"
#include "widgets/windowkeys.h"
#include "passwords/passwordstore.h"
#include "widgets/festivebutton.h"
#include "widgets/festivepanel.h"
#include "widgets/focusmark.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// What stands for a password not asked for.
const QString HiddenPassword = QStringLiteral("••••••••");

} // namespace

PasswordsPanel::PasswordsPanel(PasswordStore &store, QWidget *parent)
    : QDialog(parent), m_store(store), m_list(new QTreeWidget)
{
    setObjectName(QStringLiteral("PasswordsPanel"));
    setWindowTitle(tr("Passwords"));
    m_list->setHeaderLabels({tr("Site"), tr("User name"), tr("Password")});
    m_list->setAccessibleName(tr("Saved passwords"));
    m_list->setRootIsDecorated(false);
    m_list->header()->setSectionResizeMode(QHeaderView::Stretch);

    auto *buttons = new QDialogButtonBox;
    const auto button = [buttons](const QString &text, QDialogButtonBox::ButtonRole role) {
        auto *made = new FestiveButton(text);
        buttons->addButton(made, role);
        return made;
    };
    m_reveal = button(tr("Show password"), QDialogButtonBox::ActionRole);
    m_remove = button(tr("Remove"), QDialogButtonBox::ActionRole);
    m_removeAll = button(tr("Remove all"), QDialogButtonBox::ActionRole);
    button(tr("Close"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    connect(m_reveal, &QPushButton::clicked, this, &PasswordsPanel::revealSelected);
    connect(m_remove, &QPushButton::clicked, this, &PasswordsPanel::removeSelected);
    connect(m_removeAll, &QPushButton::clicked, &m_store, &PasswordStore::removeAll);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &PasswordsPanel::selected);
    // Every change rebuilds the rows, which also puts the masked text back in any revealed row.
    connect(&m_store, &PasswordStore::changed, this, &PasswordsPanel::list);
    // A password shown stays only while the panel does.
    connect(this, &QDialog::finished, this, &PasswordsPanel::list);

    FestivePanel *panel = FestivePanel::fill(*this);
    auto *layout = new QVBoxLayout(panel);
    layout->addWidget(FestivePanel::heading(tr("Saved passwords")));
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    panel->dress();
    new FocusMark(*panel);
    resize(640, 320);
    // Before any list is made nothing is current, so the buttons start disabled.
    selected();
}

void PasswordsPanel::bindKeys(WindowKeys &keys)
{
    keys.bind(KeyCommand::ShowPasswords, [this] { Open(); });
}

void PasswordsPanel::Open()
{
    // The panel may be destroyed before the keyring answers; the guard skips showing it then.
    const QPointer<PasswordsPanel> self(this);
    // If the index cannot be read, the panel never opens.
    m_store.whenRead([self] {
        if (!self)
            return;
        self->list();
        self->show();
        self->raise();
        self->activateWindow();
        self->m_list->setFocus(Qt::ShortcutFocusReason);
    });
}

void PasswordsPanel::list()
{
    m_list->clear();
    for (const SavedAccount &account : m_store.accounts())
        new QTreeWidgetItem(m_list, {account.origin, account.user, HiddenPassword});
    // The first row is made current so Show and Remove act on it without a click; an empty list
    // leaves none, which disables them.
    if (m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0));
    selected();
}

void PasswordsPanel::selected()
{
    const bool any = m_list->currentItem() != nullptr;
    m_reveal->setEnabled(any);
    m_remove->setEnabled(any);
    // Remove all depends only on there being rows, not on the selection.
    m_removeAll->setEnabled(m_list->topLevelItemCount() > 0);
}

void PasswordsPanel::revealSelected()
{
    QTreeWidgetItem *item = m_list->currentItem();
    if (!item)
        return;
    const SavedAccount account{item->text(SiteColumn), item->text(UserColumn)};
    // The row may be gone by the time the keyring answers, the list made anew.
    const QPointer<QTreeWidget> list(m_list);
    const int row = m_list->indexOfTopLevelItem(item);
    // The answer is shown only if the row at the same position still holds the same site and user;
    // after an earlier row is removed, position 2 holds another account and stays masked.
    m_store.password(account, [list, row, account](std::optional<QString> password) {
        QTreeWidgetItem *item = list ? list->topLevelItem(row) : nullptr;
        if (!password || !item || SavedAccount{item->text(SiteColumn), item->text(UserColumn)} != account)
            return;
        item->setText(PasswordColumn, *password);
    });
}

void PasswordsPanel::removeSelected()
{
    // The row leaves only when the store confirms the removal, emits changed, and the list is
    // rebuilt.
    if (QTreeWidgetItem *item = m_list->currentItem())
        m_store.remove(SavedAccount{item->text(SiteColumn), item->text(UserColumn)});
}
