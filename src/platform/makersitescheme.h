#pragma once

// Makes the bundled maker site's URL scheme known to the browser engine. Must run before the
// application object is created.
void RegisterMakerSiteScheme();
