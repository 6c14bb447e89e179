#pragma once

#include <QObject>

class QAccessibleInterface;

// A one-line text field as screen readers read it. The toolkit's own account of a field gives
// each character a text-attribute run that ends where it starts; Orca joins the runs to split
// the text by language and so reads the field without its last character ("…page1.ht"). Here
// the whole text is one run. Everything else is as the toolkit has it: the text, the caret, the
// selection, editing.
QAccessibleInterface *LineEditInterface(QObject *object);

// A field taking the keyboard by Tab or a shortcut selects its text before the toolkit reports
// the focus; a screen reader that comes to the selection first takes the field as its place
// without a word, and the report that follows says nothing new. Watching the application, this
// has such a field select its text only after the focus has been reported.
class LineEditFocus : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
