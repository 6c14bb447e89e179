#pragma once

// The zoom factors the steps go between.
inline constexpr double MinimumZoom = 0.25;
inline constexpr double MaximumZoom = 5.0;

// The zoom factor one usual step above (direction > 0) or below (direction < 0) factor.
double StepZoom(double factor, int direction);
