#include "WindowPlace.h"

#include <algorithm>
#include <cstdint>

namespace {

// Stored positions come from a hand-editable file, so edges are summed in 64 bits.
std::int64_t Overlap(std::int64_t begin1, std::int64_t size1, std::int64_t begin2, std::int64_t size2)
{
    return std::max<std::int64_t>(0, std::min(begin1 + size1, begin2 + size2) - std::max(begin1, begin2));
}

std::int64_t SharedArea(const TRect& a, const TRect& b)
{
    return Overlap(a.left, a.width, b.left, b.width) * Overlap(a.top, a.height, b.top, b.height);
}

int Within(int position, int size, int areaBegin, int areaSize)
{
    if (size >= areaSize)
        return areaBegin;
    const std::int64_t last = std::int64_t{areaBegin} + areaSize - size;
    return static_cast<int>(std::clamp<std::int64_t>(position, areaBegin, last));
}

}  // namespace

TPoint WholePlace(TRect frame, std::span<const TRect> workAreas)
{
    if (workAreas.empty())
        return {frame.left, frame.top};
    const TRect* area = &workAreas.front();
    std::int64_t most = SharedArea(frame, *area);
    for (const TRect& candidate : workAreas.subspan(1)) {
        const std::int64_t shared = SharedArea(frame, candidate);
        if (shared > most) {
            most = shared;
            area = &candidate;
        }
    }
    return {Within(frame.left, frame.width, area->left, area->width),
            Within(frame.top, frame.height, area->top, area->height)};
}

void TUserPlace::Shown(std::optional<TPoint> standing)
{
    if (shown_)
        return;
    shown_ = true;
    settled_ = standing;
}

TPoint TUserPlace::Kept(std::optional<TPoint> standing) const
{
    if (standing && settled_ && *standing != *settled_)
        return *standing;
    return read_;
}
