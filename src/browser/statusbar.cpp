/*
 * Draws status text on a PictureBox and copies it into the bar's accessible name. Only
 * SetStatusBarText remembers its text, at MessageIndent. Page status texts and renderer ends are
 * drawn at the left edge when they come from the current window. A renderer end from another
 * window becomes a program message that names that window.
 */
#include "browser/statusbar.h"

#include "widgets/picturebox.h"

StatusBar::StatusBar(PictureBox &bar, std::function<qint16()> currentBrowser)
    : m_bar(bar), m_currentBrowser(std::move(currentBrowser))
{
    m_bar.setAccessibleRole(QAccessible::StatusBar);
}

void StatusBar::draw(int x, const QString &text)
{
    m_bar.Cls();
    m_bar.setCurrentX(x);
    m_bar.Print(text);
    // Assistive technology hears of every change through the bar's name.
    m_bar.setAccessibleName(text);
}

void StatusBar::SetStatusBarText(const QString &text)
{
    draw(MessageIndent, text);
    // Only the program's own messages are kept for gCurStatusBarText; a page's status text drawn
    // later leaves m_text unchanged.
    m_text = text;
}

void StatusBar::StatusTextChange(qint16 index, const QString &text)
{
    // Status texts from windows in the background are dropped, not kept for later.
    if (index != m_currentBrowser())
        return;
    draw(0, text);
}

void StatusBar::RendererEnded(qint16 index, const RendererEnd &end)
{
    QString text;
    if (end.unanswered) {
        text = tr("The page did not respond, so it was stopped.");
    } else {
        QString how;
        switch (end.status) {
        case RendererEnd::Status::Normal:
            how = tr("its process ended, exit code %1");
            break;
        case RendererEnd::Status::Abnormal:
            how = tr("its process ended with an error, exit code %1");
            break;
        case RendererEnd::Status::Crashed:
            how = tr("its process crashed, exit code %1");
            break;
        case RendererEnd::Status::Killed:
            how = tr("its process was killed, exit code %1");
            break;
        }
        // The exit code fills the inner %1, then the whole phrase fills the outer one: "The page
        // stopped working (its process crashed, exit code 1). Reload it or go to another page."
        text = tr("The page stopped working (%1). Reload it or go to another page.").arg(how.arg(end.exitCode));
    }
    // For another window the text goes through SetStatusBarText, so it is remembered and indented
    // as a program message: "Window 3: The page did not respond, so it was stopped."
    if (index == m_currentBrowser())
        draw(0, text);
    else
        SetStatusBarText(tr("Window %1: %2").arg(index).arg(text));
}
