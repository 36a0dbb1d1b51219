#pragma once

#include <cstdint>

#include "platform/ui/Geometry.hpp"

// What the segment bar and the paging strip tell the screen that holds them. Every call is
// optional: the defaults do nothing.
class SegmentIndexDelegate {
public:
    virtual ~SegmentIndexDelegate() = default;
    // A segment became selected in the bar.
    virtual void barSelectedIndexChanged(std::int32_t index) { (void)index; }
    // The strip came to rest on a page after a swipe.
    virtual void contentSelectedIndexChanged(std::int32_t index) { (void)index; }
    // The strip moved; offset is its table's content offset.
    virtual void scrollOffsetChanged(ui::Point offset) { (void)offset; }
};
