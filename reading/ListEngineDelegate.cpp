/*
 * Gives every delegate question the plain list's answer: no page addresses, plain article items
 * and article rows, no signed-in user, no rows of its own and no reaction to taps. Most defaults
 * only answer or do nothing. The one that acts is itemEnded, which turns the end of a sound into
 * the engine's advance. A screen that overrides itemEnded therefore decides for itself whether the
 * list moves on.
 */
#include "reading/ListEngineDelegate.hpp"

#include "reading/ChannelListPolicy.hpp"
#include "reading/ListEngine.hpp"

std::optional<std::string> ListEngineDelegate::firstPageAddress(ListEngine&, std::int64_t) {
    return std::nullopt;
}

std::optional<std::string> ListEngineDelegate::furtherPageAddress(ListEngine&, std::int64_t,
                                                                  std::int64_t, std::int32_t) {
    return std::nullopt;
}

NewsKind ListEngineDelegate::itemKind(ListEngine&) {
    return NewsKind::Article;
}

ListRowKind ListEngineDelegate::rowKindOfAnswer(ListEngine&, std::int64_t, const ListModel&) {
    return ListRowKind::Articles;
}

// nullopt differs from 0: it means the list never depends on who is signed in, so there is no user
// for the engine to compare on appearance.
std::optional<std::int64_t> ListEngineDelegate::currentUserId(ListEngine&) {
    return std::nullopt;
}

void ListEngineDelegate::firstPageShown(ListEngine&, const ListModel&) {}

std::optional<ui::Rect> ListEngineDelegate::tableFrame(ListEngine&, const ui::View&) {
    return std::nullopt;
}

// Hands the item and kind straight to rowClassFor, so an override can fall back to this default
// for the cases it does not handle itself.
ListRowClass ListEngineDelegate::rowClass(ListEngine&, const NewsModel& item, ListRowKind kind) {
    return rowClassFor(item, kind);
}

std::shared_ptr<ui::TableViewCell> ListEngineDelegate::itemCell(ListEngine&, ui::TableView&,
                                                                const std::shared_ptr<NewsModel>&,
                                                                std::int64_t) {
    return nullptr;
}

std::optional<double> ListEngineDelegate::itemHeight(ListEngine&, const NewsModel&) {
    return std::nullopt;
}

std::shared_ptr<ui::TableViewCell> ListEngineDelegate::topCell(ListEngine&, ui::TableView&) {
    return nullptr;
}

std::shared_ptr<ui::TableViewCell> ListEngineDelegate::headerCell(ListEngine&, ui::TableView&) {
    return nullptr;
}

double ListEngineDelegate::headerHeight(ListEngine&) {
    return 0;
}

void ListEngineDelegate::willSelectRow(ListEngine&, std::int64_t) {}

void ListEngineDelegate::didSelectHeadline(ListEngine&, const std::shared_ptr<NewsModel>&) {}

void ListEngineDelegate::didSelectItem(ListEngine&, const std::shared_ptr<NewsModel>&,
                                       ListRowKind) {}

// Calls back into the engine that ended the sound; an override that never calls playNext keeps
// that engine from advancing to the next item.
void ListEngineDelegate::itemEnded(ListEngine& list) {
    list.playNext();
}
