#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "frame/records/NewsKind.hpp"
#include "platform/ui/Geometry.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/View.hpp"

class ListEngine;
class ListModel;
class NewsModel;

// What the rows of an answer are: article rows, or the channel rows of a channel type.
enum class ListRowKind { Articles, Channels };

// The row classes of list items.
enum class ListRowClass { Advert, Video, Person, Company, News, Channel };

// What a list screen tells its ListEngine: the addresses of its pages, the kinds of its items and
// rows, rows of its own, and what a tap or the end of a sound does. The engine asks each time it
// needs an answer, so a screen answers from its state of the moment. Every method answers as a
// plain list does, so a screen overrides only what is its own; the engine holds its delegate
// weakly, and once the screen is gone these plain answers stand.
class ListEngineDelegate {
public:
    virtual ~ListEngineDelegate() = default;

    // --- Pages ---
    // Addresses come back unescaped; nullopt when the template cannot be filled, and the page
    // fails as one without an answer.
    virtual std::optional<std::string> firstPageAddress(ListEngine& list, std::int64_t type);
    virtual std::optional<std::string> furtherPageAddress(ListEngine& list, std::int64_t lastId,
                                                          std::int64_t type, std::int32_t page);
    // The kind written on every item received (NewsModel::newsType); a plain article.
    virtual NewsKind itemKind(ListEngine& list);
    // What rows an answer to a first page of this type shows; article rows.
    virtual ListRowKind rowKindOfAnswer(ListEngine& list, std::int64_t type,
                                        const ListModel& answer);
    // The signed-in user's id (0 for nobody) for a list that depends on who is signed in: a
    // change reloads it on appearance. nullopt for a list shown to anybody.
    virtual std::optional<std::int64_t> currentUserId(ListEngine& list);
    // Runs on every first page, before the rows are drawn again.
    virtual void firstPageShown(ListEngine& list, const ListModel& answer);

    // --- Rows ---
    // The table's frame in the screen's view; nullopt fills the view above the home tab's segment
    // bar and tab bar.
    virtual std::optional<ui::Rect> tableFrame(ListEngine& list, const ui::View& view);
    // rowClassFor by default.
    virtual ListRowClass rowClass(ListEngine& list, const NewsModel& item, ListRowKind kind);
    // A row of the screen's own for an item that is no advert (index: the item's place in the
    // list); nullptr for the engine's row of the item's class.
    virtual std::shared_ptr<ui::TableViewCell> itemCell(ListEngine& list, ui::TableView& table,
                                                        const std::shared_ptr<NewsModel>& item,
                                                        std::int64_t index);
    // The height of an item's row that is no advert; nullopt for the engine's row height.
    virtual std::optional<double> itemHeight(ListEngine& list, const NewsModel& item);
    // Row 0 in place of the headline (its height stays the headline's); nullptr for the headline.
    virtual std::shared_ptr<ui::TableViewCell> topCell(ListEngine& list, ui::TableView& table);
    // Row 0 of a list with ListSettings::headerRow, and its height.
    virtual std::shared_ptr<ui::TableViewCell> headerCell(ListEngine& list, ui::TableView& table);
    virtual double headerHeight(ListEngine& list);

    // --- Taps and playback ---
    // Runs first on every tap, whatever the row.
    virtual void willSelectRow(ListEngine& list, std::int64_t row);
    // The screen pushes what the headline or an item opens.
    virtual void didSelectHeadline(ListEngine& list, const std::shared_ptr<NewsModel>& headline);
    virtual void didSelectItem(ListEngine& list, const std::shared_ptr<NewsModel>& item,
                               ListRowKind kind);
    // The end of an item's sound; the engine advances to the next item.
    virtual void itemEnded(ListEngine& list);
};
