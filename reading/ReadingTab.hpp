#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "reading/ListScreen.hpp"

// The base of the reading tabs' list screens (pictures, radio, video): the pages by the address
// template that the strings table gives under the tab's key, the table between the tab's own
// title bar and the shell's tab bar.
class ReadingTab : public ListScreen {
protected:
    explicit ReadingTab(const char* addressKey) : addressKey_(addressKey) {}

    // The first page by type; a further page after the second-to-last item's category, never
    // with fewer than two items.
    std::optional<std::string> firstPageAddress(ListEngine& list, std::int64_t type) override;
    std::optional<std::string> furtherPageAddress(ListEngine& list, std::int64_t lastId,
                                                  std::int64_t type, std::int32_t page) override;
    std::optional<ui::Rect> tableFrame(ListEngine& list, const ui::View& view) override;

private:
    const char* addressKey_;
};
