#include "WindowPlace.h"

#include <algorithm>
#include <cstdint>

namespace {

// Stored positions come from a hand-editable file, so edges are summed in 64 bits.
bool Overlap(std::int64_t begin1, std::int64_t size1, std::int64_t begin2, std::int64_t size2)
{
    return begin1 < begin2 + size2 && begin2 < begin1 + size1;
}

int Within(int position, int size, int areaBegin, int areaSize)
{
    if (size >= areaSize)
        return areaBegin;
    const std::int64_t last = std::int64_t{areaBegin} + areaSize - size;
    return static_cast<int>(std::clamp<std::int64_t>(position, areaBegin, last));
}

}  // namespace

TPoint VisiblePlace(TRect frame, int titleBarHeight, std::span<const TRect> screens, TRect primaryAvailable)
{
    const int barHeight = std::max(1, std::min(titleBarHeight, frame.height));
    for (const TRect& screen : screens) {
        if (Overlap(frame.left, frame.width, screen.left, screen.width) &&
            Overlap(frame.top, barHeight, screen.top, screen.height))
            return {frame.left, frame.top};
    }
    return {Within(frame.left, frame.width, primaryAvailable.left, primaryAvailable.width),
            Within(frame.top, frame.height, primaryAvailable.top, primaryAvailable.height)};
}
