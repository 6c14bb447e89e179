#pragma once

// Waiting in a benchmark while the engine works. QTest::qWaitFor and QTest::qWait sleep up to
// 10 ms between their rounds of events, and the engine's browser side runs each of its tasks from
// the Qt event loop: a navigation of some hundred tasks would take a second longer. These run
// the event loop itself, as the program does, and look at the condition every PollMs: often
// enough for the figures, seldom enough that a condition that grabs the screen leaves the engine
// its time.

#include <QEventLoop>
#include <QTimer>

#include <functional>

inline constexpr int PollMs = 10;

// True once condition holds; false when timeoutMs passed first.
inline bool WaitInEventLoop(const std::function<bool()> &condition, int timeoutMs)
{
    if (condition())
        return true;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    poll.start(PollMs);
    loop.exec();
    return condition();
}

inline void RunEventLoopFor(int ms)
{
    WaitInEventLoop([] { return false; }, ms);
}
