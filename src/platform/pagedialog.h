#pragma once

#include <QFrame>

class QCheckBox;
class QLineEdit;
class QUrl;

// Who asks, as a dialog names it: the host, with its port when it has one.
QString SiteOf(const QUrl &origin);

// One alert, confirm, prompt or leave prompt of a page, or a question whether the page may use
// something (its camera, say), shown over the page's own view. It is no window of its own and
// holds up nothing but the page that waits for its answer.
class PageDialog : public QFrame
{
    Q_OBJECT
public:
    enum class Kind { Alert, Confirm, Prompt, Leave, Permission };

    static constexpr int MaxWidth = 440;
    static constexpr int Margin = 16;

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

    QString text() const;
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

    QLineEdit *m_field = nullptr;
    QCheckBox *m_stop = nullptr;
    QWidget *m_default = nullptr;
    bool m_done = false;
    bool m_dismissed = false;
};
