#pragma once

#include "platform/rendererend.h"

#include <QCoreApplication>
#include <QString>

#include <functional>

class PictureBox;

// The one-line status bar. The program's own messages are remembered; the current browser
// window's status texts are only drawn.
class StatusBar
{
    Q_DECLARE_TR_FUNCTIONS(StatusBar)

public:
    // Where the program's own messages start, in pixels from the bar's left edge.
    static constexpr int MessageIndent = 2;

    StatusBar(PictureBox &bar, std::function<qint16()> currentBrowser);

    void SetStatusBarText(const QString &text);
    void StatusTextChange(qint16 index, const QString &text);
    // A window's page lost its renderer: said whichever window is current, naming the window
    // when it is another one, so that no end passes unseen.
    void RendererEnded(qint16 index, const RendererEnd &end);
    const QString &gCurStatusBarText() const { return m_text; }

private:
    void draw(int x, const QString &text);

    PictureBox &m_bar;
    std::function<qint16()> m_currentBrowser;
    QString m_text;
};
