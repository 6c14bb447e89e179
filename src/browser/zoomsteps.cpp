#include "browser/zoomsteps.h"

#include <array>

namespace {

// The zoom steps people know from other browsers, within what the engine can show.
constexpr std::array<double, 17> ZoomFactors{MinimumZoom, 0.33, 0.5, 0.67, 0.75, 0.8, 0.9, 1.0, 1.1,
                                             1.25, 1.5, 1.75, 2.0, 2.5, 3.0, 4.0, MaximumZoom};
// Factors this close count as the same step.
constexpr double ZoomTolerance = 0.001;

} // namespace

double StepZoom(double factor, int direction)
{
    if (direction > 0) {
        for (const double step : ZoomFactors) {
            if (step > factor + ZoomTolerance)
                return step;
        }
        return ZoomFactors.back();
    }
    for (auto step = ZoomFactors.rbegin(); step != ZoomFactors.rend(); ++step) {
        if (*step < factor - ZoomTolerance)
            return *step;
    }
    return ZoomFactors.front();
}
