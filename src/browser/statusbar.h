#pragma once

#include <QString>

#include <functional>

class PictureBox;

// The one-line status bar. The program's own messages are remembered; the current browser
// window's status texts are only drawn.
class StatusBar
{
public:
    // Where the program's own messages start, in pixels from the bar's left edge.
    static constexpr int MessageIndent = 2;

    StatusBar(PictureBox &bar, std::function<qint16()> currentBrowser);

    void SetStatusBarText(const QString &text);
    void StatusTextChange(qint16 index, const QString &text);
    const QString &gCurStatusBarText() const { return m_text; }

private:
    void draw(int x, const QString &text);

    PictureBox &m_bar;
    std::function<qint16()> m_currentBrowser;
    QString m_text;
};
