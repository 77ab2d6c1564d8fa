/*
 * Converts wheel deltas to signed notches: 300 gives 2, -40 gives -1.
 */
#include "windowing/YSystemEvent.h"

int32_t YSystemEvent::GetWheelSteps() const noexcept
{
    if (wheelDelta >= 120 || wheelDelta <= -120) {
        return wheelDelta / 120;
    }
    return wheelDelta > 0 ? 1 : wheelDelta < 0 ? -1 : 0;
}
