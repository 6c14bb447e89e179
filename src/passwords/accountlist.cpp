/*
 * Builds a popup list of user names just under a field, with the first name current. A pick closes
 * the popup, which deletes itself, and reports the picked name.
 */
#include "passwords/accountlist.h"

#include "widgets/festivepanel.h"

#include <QListWidget>
#include <QVBoxLayout>

AccountList::AccountList(const QStringList &users, const QRect &field, QWidget &window)
    : QFrame(&window, Qt::Popup), m_list(new QListWidget)
{
    setObjectName(QStringLiteral("AccountList"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_list->setAccessibleName(tr("Saved accounts"));
    m_list->addItems(users);
    m_list->setCurrentRow(0);
    m_list->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    auto *panel = new FestivePanel;
    auto *inside = new QVBoxLayout(panel);
    inside->addWidget(m_list);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
    panel->dress();
    // A click or Enter; where a click also activates, the list is closed by then.
    const auto pick = [this](QListWidgetItem *item) {
        // Fires once per pick: the first signal closes the popup, so a second signal for the same
        // click finds it hidden and returns.
        if (!isVisible())
            return;
        close();
        emit picked(item->text());
    };
    connect(m_list, &QListWidget::itemActivated, this, pick);
    connect(m_list, &QListWidget::itemClicked, this, pick);

    adjustSize();
    // At least as wide as the field, and placed at its bottom-left corner.
    resize(qMax(width(), field.width()), height());
    move(field.bottomLeft());
    show();
    m_list->setFocus(Qt::PopupFocusReason);
}
