#pragma once

#include "widgets/festivepanel.h"

class QCheckBox;
class QLineEdit;
class QUrl;

// Who asks, as a dialog names it: the host, with its port when it has one.
QString SiteOf(const QUrl &origin);

// A page's text as a dialog shows it: at most PageDialog::TextMax characters and
// PageDialog::TextMaxLines lines, with an ellipsis where it was cut.
QString ReadableText(const QString &text);

// One alert, confirm, prompt, leave prompt or sign-in of a page, shown over the page's own view,
// or a question whether the page may use something (its camera, say) or save several files, a
// bar across the top of the view that pushes the page down. It is no window of its own and holds
// up nothing but the page that waits for its answer.
class PageDialog : public FestivePanel
{
    Q_OBJECT
public:
    enum class Kind { Alert, Confirm, Prompt, Leave, Permission, SignIn, Downloads };

    static constexpr int MaxWidth = 440;
    static constexpr int Margin = 16;
    // A page's text is shown up to this many characters and lines.
    static constexpr int TextMax = 800;
    static constexpr int TextMaxLines = 15;
    // What a page's script announces of a text: one character more than is shown tells that
    // there was more.
    static constexpr int AnnouncedTextMax = TextMax + 1;

    // site is who asks; offerToStop adds the choice to stop the page's dialogs. A permission's
    // message is what the page wants to do ("use your camera").
    PageDialog(Kind kind, const QString &site, const QString &message, const QString &defaultText, bool offerToStop,
               QWidget *view);

    // Shows the dialog; answered follows once.
    void open();
    // Ends the dialog as Cancel does, without the user's answer.
    void dismiss();
    // Ended without the user's answer, or with Esc: the user chose nothing.
    bool dismissed() const { return m_dismissed; }

    // The prompt's text, or the user name of a sign-in.
    QString text() const;
    QString password() const;
    bool stopRequested() const;

signals:
    // True for OK (Leave for a leave prompt, Allow for a permission).
    void answered(bool accepted);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void finish(bool accepted);
    void place();
    // A question about the page rather than one the page asks: a bar, not a box over it.
    bool isBar() const { return m_kind == Kind::Permission || m_kind == Kind::Downloads; }

    Kind m_kind;
    QLineEdit *m_field = nullptr;
    QLineEdit *m_password = nullptr;
    QCheckBox *m_stop = nullptr;
    QWidget *m_default = nullptr;
    bool m_done = false;
    bool m_dismissed = false;
};
