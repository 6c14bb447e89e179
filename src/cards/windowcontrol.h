#pragma once

#include <QList>

#include <variant>

class BrowserControl;
class LightControl;
class QTimer;
class QWidget;

// One control of the main window, seen only for its enabled state. A timer is enabled while
// it runs; a control that is not there (nullptr) has no state.
using WindowControl = std::variant<QTimer *, QWidget *, LightControl *, BrowserControl *>;

// Whether a control is enabled; false for one that has no state.
bool IsControlEnabled(const WindowControl &control);
// Does nothing to a control that has no state.
void SetControlEnabled(const WindowControl &control, bool enabled);
