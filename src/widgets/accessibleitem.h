#pragma once

#include <QAccessible>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>

class LightControl;
class QWidget;

// Something drawn on a window's surface that assistive technology sees as a control of its own:
// a role, a name, a place in window pixels, and the one action a click does. A list holds its
// entries as items of its own, in the order it is given them.
class AccessibleItem : public QObject
{
    Q_OBJECT
public:
    AccessibleItem(QAccessible::Role role, const QString &name, QObject *parent);

    QAccessible::Role role() const { return m_role; }
    QString name() const { return m_name; }
    // A new name is announced to assistive technology.
    void setName(const QString &name);
    QString description() const { return m_description; }
    void setDescription(const QString &description);
    // Tells assistive technology that the item appears, as a notification does with news.
    void show();

    // The item stands for this control: it takes the control's place and visibility.
    void follow(LightControl &control);
    QRect rect() const;
    void setRect(const QRect &rect) { m_rect = rect; }
    bool isVisible() const;

    bool isCheckable() const { return m_checkable; }
    bool isChecked() const { return m_checked; }
    // Makes the item a toggle; a change of state is announced.
    void setChecked(bool checked);

    // Whether the keyboard is on this item (drawn with a focus ring); gaining it is announced.
    bool hasFocus() const { return m_focus; }
    void setFocus(bool focus);

    const QList<AccessibleItem *> &items() const { return m_items; }
    // The entries of a list, in order; the list takes them as its children.
    void setItems(const QList<AccessibleItem *> &items);
    // One more entry at the end.
    void addItem(AccessibleItem *item);

    // The window whose surface the item is drawn on.
    QWidget *window() const;

public slots:
    // What a click on the item does.
    void activate();

signals:
    void activated();

private:
    void announce(QAccessible::Event event);

    QAccessible::Role m_role;
    QString m_name;
    QString m_description;
    QRect m_rect;
    QPointer<LightControl> m_control;
    bool m_checkable = false;
    bool m_checked = false;
    bool m_focus = false;
    QList<AccessibleItem *> m_items;
};

// The items a window, or a panel in it, shows to assistive technology beyond its widgets, after
// them, in the order they were added. Items that belong to a window are made with its
// AccessibleItems as parent. A picture box keeps its own role.
class AccessibleItems : public QObject
{
    Q_OBJECT
public:
    explicit AccessibleItems(QWidget &window);

    template<typename... Args>
    AccessibleItem *add(Args &&...args)
    {
        auto *item = new AccessibleItem(std::forward<Args>(args)..., this);
        m_items.append(item);
        return item;
    }
    const QList<AccessibleItem *> &items() const { return m_items; }
    QWidget &window() const { return m_window; }

    // The items of a window, or nullptr for a window without any.
    static AccessibleItems *of(const QObject *window);

private:
    QWidget &m_window;
    QList<AccessibleItem *> m_items;
};
