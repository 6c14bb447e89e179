#pragma once

class BrowserWindowSet;
struct BulbRing;
struct WindowState;

// Brings the windows of a state back under their numbers, each with its bulbs as they were and
// its address in the box; the current window becomes current again and loads its page, the
// others get their browser instance and load their page when first selected. The first window
// is the one start-up made; when no instance can be made for the current window, the windows
// before it come back.
void RestoreWindows(BrowserWindowSet &windows, const BulbRing &ring, const WindowState &state);
