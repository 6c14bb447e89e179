#pragma once

// The engine's own URL schemes, the bundled maker site's and the page dialogs'. Must run before
// the application object is created.
void RegisterEngineSchemes();
