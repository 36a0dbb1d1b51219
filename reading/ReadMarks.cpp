#include "reading/ReadMarks.hpp"

#include "frame/Util.hpp"
#include "frame/records/NewsModel.hpp"
#include "platform/core/Mapper.hpp"
#include "platform/core/Settings.hpp"

namespace {

std::string key() {
    return Util::get("haveReaded");
}

std::optional<std::int64_t> idOf(const core::Value& entry) {
    return entry["propId"].toInteger();
}

core::ValueArray stored() {
    return core::Settings::standard().array(key()).value_or(core::ValueArray{});
}

}  // namespace

void ReadMarks::merge(const core::ValueArray& list) {
    for (const core::Value& entry : list) {
        auto id = idOf(entry);
        if (!id || !ids_.insert(*id).second) continue;
        entries_.push_back(entry);
    }
}

void ReadMarks::load() {
    entries_.clear();
    ids_.clear();
    merge(stored());
}

bool ReadMarks::contains(const NewsModel& news) const {
    return ids_.count(news.propId()) != 0;
}

void ReadMarks::markRead(const NewsModel& news) {
    // The stored list leads: another list may have marked articles since this one last read it,
    // and the clearing of the caches may have removed marks this one still holds. Every mark this
    // list made is in the stored list already, written through when it was made.
    load();
    if (ids_.insert(news.propId()).second) {
        entries_.insert(entries_.begin(), core::Value(core::Mapper::dictionaryOf(news)));
    }
    auto& settings = core::Settings::standard();
    settings.set(key(), core::Value(entries_));
    settings.synchronize();
}

void ReadMarks::write() {
    load();
    auto& settings = core::Settings::standard();
    settings.set(key(), core::Value(entries_));
    settings.synchronize();
}

void ReadMarks::clear() {
    auto& settings = core::Settings::standard();
    settings.remove(key());
    settings.synchronize();
}
