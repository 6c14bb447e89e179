/*
 * Gives QLineEdit an accessibility interface built on QAccessibleWidget that also implements the
 * text and editable-text interfaces, reading from and writing to the field itself. It also
 * provides an application-wide filter that puts off the field's select-all on keyboard focus.
 * LineEditInterface is called by the factory in accessibleitem.cpp, and LineEditFocus is installed
 * there once.
 */
#include "widgets/accessiblelineedit.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>

namespace {

class LineEditText : public QAccessibleWidget, public QAccessibleTextInterface, public QAccessibleEditableTextInterface
{
public:
    explicit LineEditText(QLineEdit *edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

    QString text(QAccessible::Text t) const override
    {
        // The value is the displayed text, so a password field reports its masked characters.
        if (t == QAccessible::Value)
            return edit()->displayText();
        const QString said = QAccessibleWidget::text(t);
        // A field with no accessible name is named by its placeholder text.
        return t == QAccessible::Name && said.isEmpty() ? edit()->placeholderText() : said;
    }
    void setText(QAccessible::Text t, const QString &words) override
    {
        if (t == QAccessible::Value)
            edit()->setText(words);
        else
            QAccessibleWidget::setText(t, words);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = edit()->isReadOnly();
        s.editable = !s.readOnly;
        // Every echo mode other than Normal counts as a password field, NoEcho included.
        s.passwordEdit = edit()->echoMode() != QLineEdit::Normal;
        s.selectableText = true;
        return s;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface *>(this);
        // Other interface types go to the widget base, so the field keeps what QAccessibleWidget
        // offers.
        return QAccessibleWidget::interface_cast(type);
    }

    // The text: one run of no attributes.
    QString attributes(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return QString();
    }
    QString text(int startOffset, int endOffset) const override
    {
        // A reversed range gives an empty string. For example, on "abc" the range 1 to 3 gives
        // "bc".
        if (startOffset > endOffset)
            return QString();
        return edit()->displayText().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(edit()->displayText().size()); }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int *start, int *end) const override
    {
        // The offset -2 is turned into the caret position before the base class splits the text at
        // a boundary.
        return QAccessibleTextInterface::textBeforeOffset(caret(offset), type, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int *start, int *end) const override
    {
        return QAccessibleTextInterface::textAfterOffset(caret(offset), type, start, end);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int *start, int *end) const override
    {
        return QAccessibleTextInterface::textAtOffset(caret(offset), type, start, end);
    }
    // No character rectangles are given; every character reports an empty rectangle.
    QRect characterRect(int) const override { return QRect(); }
    int offsetAtPoint(const QPoint &point) const override
    {
        // The screen point is mapped into the field before the character at it is looked up.
        return edit()->cursorPositionAt(edit()->mapFromGlobal(point));
    }

    // The caret and the selection.
    int cursorPosition() const override { return edit()->cursorPosition(); }
    void setCursorPosition(int position) override { edit()->setCursorPosition(position); }
    // A QLineEdit has at most one selection.
    int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
    void selection(int index, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        // Any index other than 0, or no selected text, leaves the range at 0 to 0.
        if (index != 0 || !edit()->hasSelectedText())
            return;
        *startOffset = edit()->selectionStart();
        *endOffset = edit()->selectionEnd();
    }
    // Adding a selection replaces the single one the field can hold.
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void setSelection(int index, int startOffset, int endOffset) override
    {
        // QLineEdit takes a start and a length. For example, offsets 2 to 5 select 3 characters
        // from 2.
        if (index == 0)
            edit()->setSelection(startOffset, endOffset - startOffset);
    }
    void removeSelection(int index) override
    {
        if (index == 0)
            edit()->deselect();
    }
    // Scrolling is done by putting the caret at the end of the substring.
    void scrollToSubstring(int, int endIndex) override { edit()->setCursorPosition(endIndex); }

    // Editing, as typing would.
    void deleteText(int startOffset, int endOffset) override
    {
        // A read-only field ignores the edit. For example, deleting 1 to 3 from "abcd" leaves
        // "ad", and setText replaces the whole text.
        if (!edit()->isReadOnly())
            edit()->setText(edit()->text().remove(startOffset, endOffset - startOffset));
    }
    void insertText(int offset, const QString &words) override
    {
        if (!edit()->isReadOnly())
            edit()->setText(edit()->text().insert(offset, words));
    }
    void replaceText(int startOffset, int endOffset, const QString &words) override
    {
        if (!edit()->isReadOnly())
            edit()->setText(edit()->text().replace(startOffset, endOffset - startOffset, words));
    }

private:
    // The cast is sound because the interface is only ever made for a QLineEdit.
    QLineEdit *edit() const { return static_cast<QLineEdit *>(widget()); }
    // -2 stands for the caret.
    int caret(int offset) const { return offset == -2 ? edit()->cursorPosition() : offset; }
};

} // namespace

// Any object that is not a line edit gives nullptr, so the caller goes on to other kinds.
QAccessibleInterface *LineEditInterface(QObject *object)
{
    auto *edit = qobject_cast<QLineEdit *>(object);
    return edit ? new LineEditText(edit) : nullptr;
}

bool LineEditFocus::eventFilter(QObject *watched, QEvent *event)
{
    // The filter acts only on focus-in events, and only while assistive technology is active.
    if (event->type() != QEvent::FocusIn || !QAccessible::isActive())
        return QObject::eventFilter(watched, event);
    auto *edit = qobject_cast<QLineEdit *>(watched);
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    // These are the keyboard reasons on which the field would select all its text as it takes
    // focus.
    const bool selects =
        reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
    // A field with an input mask is left to its normal focus handling.
    if (!edit || !selects || !edit->inputMask().isEmpty())
        return QObject::eventFilter(watched, event);
    // The field takes the focus as if for no reason, which leaves its text as it is; the text is
    // selected once the focus has been reported, unless the one who gave the focus has done so.
    QFocusEvent plain(QEvent::FocusIn, Qt::OtherFocusReason);
    // The field gets a replacement focus-in with no reason, and the original event is swallowed by
    // returning true.
    QCoreApplication::sendEvent(edit, &plain);
    // The queued call runs after control returns to the event loop, so after the focus has been
    // reported.
    QMetaObject::invokeMethod(
        this,
        [edit = QPointer<QLineEdit>(edit)] {
            // Nothing is selected if the field was deleted in between, has lost focus, or already
            // has a selection.
            if (edit && edit->hasFocus() && !edit->hasSelectedText())
                edit->selectAll();
        },
        Qt::QueuedConnection);
    return true;
}
