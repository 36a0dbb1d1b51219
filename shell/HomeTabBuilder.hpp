#pragma once

#include <memory>

#include "platform/core/Value.hpp"

class SegmentNaviViewController;

// The home tab from the top navigation (NavBarModel records): an outer segmented container of the
// top channels, each page an inner container of that channel's children, each child page the
// list screen its kind asks for. A child shown only as data, radio or video gets neither a segment
// nor a page; the pages keep their children's indexes in the list as their tags.
class HomeTabBuilder {
public:
    HomeTabBuilder() = delete;

    static std::shared_ptr<SegmentNaviViewController> build(const core::ValueArray& menu);
};
