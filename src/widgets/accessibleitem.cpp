/*
 * Shows drawn items, and the windows that hold them, to Qt's accessibility layer through a factory
 * that the first AccessibleItems installs. The factory gives an AccessibleItem an ItemInterface,
 * gives a line edit to LineEditInterface, and gives a widget with an AccessibleItems child a
 * WindowInterface that lists the widget's own children and then the items. Setters on an item
 * report real changes through announce as accessibility events. An item finds its window by
 * walking up its parents to the nearest AccessibleItems, so an item with no such ancestor has no
 * window and its interface reports itself invalid.
 */
#include "widgets/accessibleitem.h"

#include "widgets/accessiblelineedit.h"
#include "widgets/lightcontrol.h"
#include "widgets/picturebox.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QLineEdit>
#include <QWidget>

#include <utility>

namespace {

// A drawn item: its action is the click of what it stands for.
class ItemInterface : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    // The item is held in a QPointer, so once the item is deleted isValid turns false instead of
    // the pointer dangling.
    explicit ItemInterface(AccessibleItem *item) : m_item(item) {}

    bool isValid() const override { return m_item && m_item->window(); }
    QObject *object() const override { return m_item; }
    QWindow *window() const override
    {
        // The host can be a panel, so host->window() climbs to the top-level widget before its
        // native window handle is taken.
        QWidget *host = m_item->window();
        return host ? host->window()->windowHandle() : nullptr;
    }

    QAccessibleInterface *parent() const override
    {
        // A list entry has been reparented to its list by setItems or addItem, so the list is its
        // parent; any other item reports the widget that holds its AccessibleItems.
        QObject *up = m_item->parent();
        if (qobject_cast<AccessibleItem *>(up))
            return QAccessible::queryAccessibleInterface(up);
        return QAccessible::queryAccessibleInterface(m_item->window());
    }
    QAccessibleInterface *child(int index) const override
    {
        const auto &items = m_item->items();
        return index >= 0 && index < items.size() ? QAccessible::queryAccessibleInterface(items[index]) : nullptr;
    }
    int childCount() const override { return int(m_item->items().size()); }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Gives -1 when the child is not one of this item's entries.
        return int(m_item->items().indexOf(qobject_cast<AccessibleItem *>(child->object())));
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        for (AccessibleItem *item : m_item->items()) {
            QAccessibleInterface *entry = QAccessible::queryAccessibleInterface(item);
            // The first entry in list order whose screen rectangle holds the point wins.
            if (entry && entry->rect().contains(x, y))
                return entry;
        }
        return nullptr;
    }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            return m_item->name();
        case QAccessible::Description:
            return m_item->description();
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        // The item's rectangle is in the host widget's pixels; only the corner is mapped to screen
        // coordinates, and the size is kept.
        const QRect local = m_item->rect();
        return QRect(m_item->window()->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return m_item->role(); }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.invisible = !m_item->isVisible();
        s.checkable = m_item->isCheckable();
        s.checked = m_item->isChecked();
        // Only the roles that do something when clicked can take focus.
        s.focusable = activatable();
        s.focused = m_item->hasFocus();
        s.selectable = m_item->role() == QAccessible::ListItem;
        // A list entry counts as selected while it holds the keyboard focus.
        s.selected = s.selectable && m_item->hasFocus();
        s.linked = m_item->role() == QAccessible::Link;
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // Pictures, lists, groupings and notifications offer no action interface at all.
        if (type == QAccessible::ActionInterface && activatable())
            return static_cast<QAccessibleActionInterface *>(this);
        return nullptr;
    }
    QStringList actionNames() const override
    {
        // A checkable item offers toggle as well as press, and both names run the same activate.
        if (m_item->isCheckable())
            return {toggleAction(), pressAction()};
        return {pressAction()};
    }
    void doAction(const QString &actionName) override
    {
        // An action name this item does not offer is ignored.
        if (actionNames().contains(actionName))
            m_item->activate();
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    // Pictures, lists and notifications have nothing to do; everything else is clicked.
    bool activatable() const
    {
        const QAccessible::Role role = m_item->role();
        return role != QAccessible::Graphic && role != QAccessible::List && role != QAccessible::Grouping
               && role != QAccessible::Notification;
    }

    QPointer<AccessibleItem> m_item;
};

// A window or panel with drawn items: its widgets first, then the items.
class WindowInterface : public QAccessibleWidget
{
public:
    // The role is chosen by itemInterface: a picture box's own role, Window or Client.
    WindowInterface(QWidget *window, QAccessible::Role role, AccessibleItems *items)
        : QAccessibleWidget(window, role), m_items(items)
    {
    }

    // Widgets come first and then the items. For example, with 3 widgets and 2 items the count is
    // 5, and child(4) is items[1].
    int childCount() const override { return QAccessibleWidget::childCount() + int(m_items->items().size()); }
    QAccessibleInterface *child(int index) const override
    {
        const int widgets = QAccessibleWidget::childCount();
        if (index < widgets)
            return QAccessibleWidget::child(index);
        const auto &items = m_items->items();
        return index - widgets < items.size() ? QAccessible::queryAccessibleInterface(items[index - widgets])
                                              : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const auto *item = qobject_cast<const AccessibleItem *>(child->object());
        // An item's place in the list is offset by the widget count. Any other child goes back to
        // the widget's own lookup.
        const int at = item ? int(m_items->items().indexOf(item)) : -1;
        if (at >= 0)
            return QAccessibleWidget::childCount() + at;
        return QAccessibleWidget::indexOfChild(child);
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // Drawn items lie beneath every widget.
        if (QAccessibleInterface *widget = QAccessibleWidget::childAt(x, y))
            return widget;
        const auto &items = m_items->items();
        // The list is walked from the end, so where items overlap the one added last wins. Items
        // reported invisible are passed over.
        for (auto it = items.crbegin(); it != items.crend(); ++it) {
            QAccessibleInterface *item = QAccessible::queryAccessibleInterface(*it);
            if (item && !item->state().invisible && item->rect().contains(x, y))
                return item;
        }
        return nullptr;
    }

private:
    QPointer<AccessibleItems> m_items;
};

// Order matters here: drawn items first, then line edits, then widgets that have items or that are
// picture boxes with a role.
QAccessibleInterface *itemInterface(QObject *object)
{
    if (auto *item = qobject_cast<AccessibleItem *>(object))
        return new ItemInterface(item);
    if (QAccessibleInterface *edit = LineEditInterface(object))
        return edit;
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    auto *box = qobject_cast<PictureBox *>(widget);
    // NoRole stands for a widget that is not a picture box, or a picture box that gives no role of
    // its own.
    const QAccessible::Role boxRole = box ? box->accessibleRole() : QAccessible::NoRole;
    if (AccessibleItems *items = AccessibleItems::of(widget)) {
        // A picture box's own role comes first; otherwise a top-level widget is a Window and a
        // panel is a Client.
        const QAccessible::Role role = boxRole != QAccessible::NoRole ? boxRole
                                       : widget->isWindow()           ? QAccessible::Window
                                                                      : QAccessible::Client;
        return new WindowInterface(widget, role, items);
    }
    // A picture box without items still gets its role, through a plain widget interface.
    if (boxRole != QAccessible::NoRole)
        return new QAccessibleWidget(box, boxRole);
    // Returning nullptr leaves the object to the other factories and Qt's default interfaces.
    return nullptr;
}

// Asked once for each class of an object, most derived first; the answer does not depend on it.
QAccessibleInterface *factory(const QString &, QObject *object)
{
    // The class name is ignored; the answer depends only on the object.
    return itemInterface(object);
}

} // namespace

AccessibleItem::AccessibleItem(QAccessible::Role role, const QString &name, QObject *parent)
    : QObject(parent), m_role(role), m_name(name)
{
}

void AccessibleItem::announce(QAccessible::Event event)
{
    // Only setChecked sends StateChanged, so the event marks the checked flag as the state that
    // changed.
    if (event == QAccessible::StateChanged) {
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent change(this, changed);
        QAccessible::updateAccessibility(&change);
        return;
    }
    QAccessibleEvent e(this, event);
    QAccessible::updateAccessibility(&e);
}

void AccessibleItem::setName(const QString &name)
{
    // Setting the same name again announces nothing.
    if (name == m_name)
        return;
    m_name = name;
    announce(QAccessible::NameChanged);
}

void AccessibleItem::setDescription(const QString &description)
{
    if (description == m_description)
        return;
    m_description = description;
    announce(QAccessible::DescriptionChanged);
}

void AccessibleItem::show()
{
    // The event is only announced; the item's visibility stays as it was.
    announce(QAccessible::ObjectShow);
}

void AccessibleItem::follow(LightControl &control)
{
    // A control that is later deleted makes the QPointer null, so rect falls back to m_rect and
    // visibility to true.
    m_control = &control;
}

QRect AccessibleItem::rect() const
{
    return m_control ? m_control->geometry() : m_rect;
}

bool AccessibleItem::isVisible() const
{
    // An item on a panel is hidden with the panel.
    const QWidget *host = window();
    // A panel counts as hidden when it is not visible within its top-level window, and then so are
    // its items.
    if (host && !host->isWindow() && !host->isVisibleTo(host->window()))
        return false;
    return m_control ? m_control->isVisible() : true;
}

void AccessibleItem::setChecked(bool checked)
{
    // The first call makes the item checkable without announcing anything; later calls announce
    // only a real change. For example, a new item given true stays silent, and the next call with
    // false announces.
    const bool changed = m_checkable && checked != m_checked;
    m_checkable = true;
    m_checked = checked;
    if (changed)
        announce(QAccessible::StateChanged);
}

void AccessibleItem::setFocus(bool focus)
{
    // Losing focus is stored but not announced.
    if (focus == m_focus)
        return;
    m_focus = focus;
    if (focus)
        announce(QAccessible::Focus);
}

void AccessibleItem::setItems(const QList<AccessibleItem *> &items)
{
    // An identical list changes nothing and announces nothing.
    if (items == m_items)
        return;
    // The new list is stored before any announcement, so interfaces queried during the events
    // already see the new entries.
    const QList<AccessibleItem *> old = std::exchange(m_items, items);
    // Entries that were dropped are announced as destroyed but are not deleted here and keep their
    // parent.
    for (AccessibleItem *item : old) {
        if (!items.contains(item))
            item->announce(QAccessible::ObjectDestroyed);
    }
    // Entries kept from the old list are neither reparented nor announced again.
    for (AccessibleItem *item : items) {
        if (old.contains(item))
            continue;
        item->setParent(this);
        item->announce(QAccessible::ObjectCreated);
    }
}

void AccessibleItem::addItem(AccessibleItem *item)
{
    // The entry becomes a child of this item, so its parent() and window() go through the list.
    item->setParent(this);
    m_items.append(item);
    item->announce(QAccessible::ObjectCreated);
}

QWidget *AccessibleItem::window() const
{
    // A list entry reaches its window through its list item, because the walk goes on up to the
    // nearest AccessibleItems.
    for (QObject *up = parent(); up; up = up->parent()) {
        if (auto *items = qobject_cast<AccessibleItems *>(up))
            return &items->window();
    }
    return nullptr;
}

void AccessibleItem::activate()
{
    emit activated();
}

// Parented to the window, so of() finds it as a direct child.
AccessibleItems::AccessibleItems(QWidget &window) : QObject(&window), m_window(window)
{
    // Installed after the toolkit's own, so asked before it.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        // The focus filter is owned by the application object and watches every object in it.
        QCoreApplication::instance()->installEventFilter(new LineEditFocus(QCoreApplication::instance()));
        return true;
    }();
    Q_UNUSED(installed);
    // Interfaces made already (naming a widget asks for one) were made without the items, or by
    // the toolkit for the window's text fields.
    QList<QObject *> made{&window};
    // findChildren searches recursively, so text fields inside panels are included.
    for (QLineEdit *edit : window.findChildren<QLineEdit *>())
        made.append(edit);
    for (QObject *object : made) {
        // The cached interface is deleted by its id, so the next query goes through the factories
        // again.
        if (QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(object))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(interface));
    }
}

AccessibleItems *AccessibleItems::of(const QObject *window)
{
    // Only direct children are searched, so a panel's items are not found from the window above
    // it.
    return window ? window->findChild<AccessibleItems *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}
