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
    m_text = text;
}

void StatusBar::StatusTextChange(qint16 index, const QString &text)
{
    if (index != m_currentBrowser())
        return;
    draw(0, text);
}
