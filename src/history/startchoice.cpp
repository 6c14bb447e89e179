/*
 * Picks how a start goes from the previous window state: clean ends follow restoreAlways, unclean
 * ones restore until too many early ends come in a row.
 */
#include "history/startchoice.h"

#include <QObject>

StartChoice ChooseStart(const std::optional<WindowState> &previous, bool restoreAlways)
{
    if (!previous || previous->windows.isEmpty())
        return {};
    if (previous->clean)
        return StartChoice{restoreAlways, 0, {}};

    // Previous earlyEnds 1, restored and unsettled, makes 2 and a plain start.
    const int earlyEnds = previous->restored && !previous->settled ? previous->earlyEnds + 1 : 0;
    if (earlyEnds >= EarlyEndsBeforePlainStart) {
        return StartChoice{false, 0,
                           QObject::tr("Windows not restored: the last %1 starts that restored them ended "
                                       "unexpectedly within a minute")
                               .arg(earlyEnds)};
    }
    return StartChoice{true, earlyEnds, QObject::tr("Windows restored after an unexpected end")};
}
