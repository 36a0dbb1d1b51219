#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/Value.hpp"
#include "platform/ui/Color.hpp"
#include "platform/ui/TableView.hpp"
#include "reading/ListEngineDelegate.hpp"

class ListEngine;
class ListModel;
class NewsModel;

// The list engine's own rows: the headline, the data tiles and an item's row of its class, each
// a queued cell of its kind filled anew, or a new one.
namespace rows {

// The headline: the first of the answer's top articles (topArticles nullptr when it has none).
std::shared_ptr<ui::TableViewCell> headlineCell(ui::TableView& table,
                                                const core::ValueArray* topArticles);
// The data tiles of the answer (nullptr while there is none).
std::shared_ptr<ui::TableViewCell> dataCell(ui::TableView& table, const ListModel* answer);

// How the engine shows an item's row.
struct ItemLook {
    // Grey for an article read.
    ui::Color titleColor;
    // The title of a followed channel's button.
    const char* followedTitleKey;
};
// The row of rowClass for item (index: its place in the list), laid out for the language; its
// play and follow buttons send to list's radioAction and followAction.
std::shared_ptr<ui::TableViewCell> itemCell(ui::TableView& table, ListRowClass rowClass,
                                            const std::shared_ptr<NewsModel>& item,
                                            std::int64_t index, const ItemLook& look,
                                            const std::shared_ptr<ListEngine>& list);

}  // namespace rows
