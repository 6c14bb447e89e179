#pragma once

// How much of a browser window's page is kept while nobody looks at it: all of it, running
// (Active); all of it, with its scripts and timers stopped (Frozen); or only its address and
// history, its renderer's memory given back, to be loaded again when it is next shown
// (Discarded).
enum class PageLifecycle { Active, Frozen, Discarded };
