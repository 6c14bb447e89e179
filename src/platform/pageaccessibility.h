#pragma once

// Qt WebEngine on Linux keeps pages out of the accessibility tree unless told otherwise in the
// environment before it starts: a screen reader would find an empty document. Pages are made
// accessible when an assistive technology is present: the desktop says so on the session bus
// (its accessibility switch, or a screen reader running), or Qt is told to be accessible always.
// The check asks nothing of a session bus without an accessibility service, so a desktop without
// one pays nothing for it. Call once, before the engine starts; a choice already made in the
// environment is kept.
void EnablePageAccessibilityWhenAssisted();

// Whether the desktop asks programs to be accessible: its accessibility service runs and says it
// is enabled, or that a screen reader runs.
bool AssistiveTechnologyPresent();
