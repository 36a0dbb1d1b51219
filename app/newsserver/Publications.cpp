/*
 * Keeps the items accounts publish in memory, under one mutex. publish, update and remove change
 * items_ through keep and forget, which also keep the picture index and the running byte total in
 * step, while record, article, picture and ownChannel read them. Ids grow from kFirstId, so
 * items_, ordered by id, is also oldest first; both eviction and the newest-first channel rows
 * rely on this. Before a person's own channel is first listed or written to, start copies the
 * language's sample rows into it as their items. Fixture files are read outside the lock; keep,
 * forget, rowsOf and nextPicturePath expect the caller to already hold mutex_.
 */
#include "app/newsserver/Publications.hpp"

#include <ctime>
#include <vector>

#include "app/newsserver/FixtureFiles.hpp"
#include "app/newsserver/ListPages.hpp"
#include "app/newsserver/RequestFields.hpp"
#include "platform/core/Json.hpp"

namespace fs = std::filesystem;

using FixtureFiles::readJson;
using RequestFields::blank;
using RequestFields::param;
using RequestFields::textOf;

namespace {

// The start of text, at most characters long (whole UTF-8 sequences), for a row's summary.
std::string summaryOf(std::string_view text) {
    constexpr std::size_t kCharacters = 60;
    std::size_t characters = 0, end = 0;
    // Only lead bytes are counted, so a character of any UTF-8 length counts once. Continuation
    // bytes (10xxxxxx) never end the cut, so a sequence is never split. The loop stops on the lead
    // byte of character 61, leaving end just before it. Example: 100 ASCII letters give end 60; a
    // text of 60 characters or fewer is kept whole.
    for (; end < text.size(); ++end) {
        if ((static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) continue;
        if (characters++ == kCharacters) break;
    }
    return std::string(text.substr(0, end));
}

// A row's "date" and "time" for now, as the fixtures write them.
std::pair<std::string, std::string> dateNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[32], time[16];
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M", &local);
    std::strftime(time, sizeof time, "%Y%m%d", &local);
    return {date, time};
}

// The fields of a form that an item takes over, with the summary its row shows.
void takeTexts(core::Dictionary& record, const core::Dictionary& form) {
    // Only these keys are copied, and only when the form has them, so an update that leaves a
    // field out keeps the item's earlier value.
    for (const char* key : {"title", "source", "content", "industries"}) {
        if (const core::Value* value = form.find(key)) record.set(key, *value);
    }
    // The summary is recomputed from whatever content the record now holds, so it follows an
    // update even when the form sent no content.
    record.set("subText", summaryOf(textOf(record, "content")));
}

fs::path languageFolderOf(const fs::path& fixtures, bool zh) {
    return fixtures / (zh ? "zh" : "ug");
}

}  // namespace

Publications::Publications(fs::path fixtures) : fixtures_(std::move(fixtures)) {}

core::Dictionary Publications::editable(core::Dictionary row, const fs::path& languageFolder) {
    // A sample row may carry its text only as subText; copying that into an empty content lets the
    // edit form show it.
    if (blank(textOf(row, "content"))) row.set("content", textOf(row, "subText"));
    const core::Value* industries = row.find("industries");
    // An industries that is missing, not an array, or empty counts as naming none, and the
    // language's first industry is set as a one-element array. When industries.json is unreadable
    // or empty, the row is left as it was.
    if (!industries || !industries->asArray() || industries->asArray()->empty()) {
        auto known = readJson(languageFolder / "industries.json");
        const core::ValueArray* list = known ? known->asArray() : nullptr;
        if (list && !list->empty()) row.set("industries", core::ValueArray{list->front()});
    }
    return row;
}

// The size is the record's JSON length plus the picture's bytes. keep computes it once and forget
// subtracts the same stored value, so bytes_ stays the sum over kept items.
std::size_t Publications::sizeOf(const Item& item) {
    return core::Json::write(core::Value(item.record)).size() + item.picture.size();
}

std::string Publications::nextPicturePath(std::int64_t id) {
    // A new address for every picture: the application keeps pictures by their address.
    return "/news/" + std::to_string(id) + "/" + std::to_string(nextPicture_++) + ".jpg";
}

bool Publications::keep(std::int64_t id, Item item) {
    item.bytes = sizeOf(item);
    // A refused item changes nothing: this check comes before the old item of the same id is
    // forgotten, so a too-large update leaves the kept one in place.
    if (item.bytes > kMostItemBytes) return false;
    // The old item is forgotten before the new picture is indexed. This order matters when an
    // update keeps the same picturePath: the other order would erase the fresh mapping.
    if (auto old = items_.find(id); old != items_.end()) forget(old);
    if (!item.picturePath.empty()) pictures_[item.picturePath] = id;
    bytes_ += item.bytes;
    items_.emplace(id, std::move(item));
    // Evicts from the lowest id, the oldest, and skips the item just kept. One item is at most
    // kMostItemBytes, well under kMostBytes, so the loop always ends within bounds. Example: with
    // 2000 items kept, publishing one more forgets the lowest id. An updated item keeps its id and
    // therefore its age.
    for (auto it = items_.begin();
         it != items_.end() && (items_.size() > kMostItems || bytes_ > kMostBytes);) {
        if (it->first == id) {
            ++it;
            continue;
        }
        forget(it++);
    }
    return true;
}

// The caller holds mutex_. The picture mapping and the item's share of bytes_ go together with the
// item.
void Publications::forget(std::map<std::int64_t, Item>::iterator it) {
    if (!it->second.picturePath.empty()) pictures_.erase(it->second.picturePath);
    bytes_ -= it->second.bytes;
    items_.erase(it);
}

void Publications::start(std::int64_t author, bool zh, const fs::path& languageFolder) {
    {
        // This first check only saves reading the fixture files, which are read without the lock.
        std::lock_guard lock(mutex_);
        if (started_.count({author, zh})) return;
    }
    std::vector<core::Dictionary> samples;
    if (auto lists = readJson(languageFolder / "lists.json")) {
        if (const core::ValueArray* pool = (*lists)["articles"].asArray()) {
            for (const core::Value& row : *pool) {
                const core::Dictionary* fields = row.asDictionary();
                // Adverts are nobody's items.
                if (fields && !row["isAdver"].toBool().value_or(false) &&
                    !blank(textOf(*fields, "title")))
                    samples.push_back(editable(*fields, languageFolder));
            }
        }
    }
    std::lock_guard lock(mutex_);
    // Two requests may both pass the first check; only the one whose insert succeeds adds the
    // sample rows.
    if (!started_.insert({author, zh}).second) return;
    startedOrder_.emplace_back(author, zh);
    // started_ is bounded by dropping the earliest channel. A channel forgotten this way gets its
    // sample rows again the next time it is started.
    if (startedOrder_.size() > kMostStartedChannels) {
        started_.erase(startedOrder_.front());
        startedOrder_.pop_front();
    }
    // The pool's first row is the newest: it comes first, as in the sample lists.
    for (auto it = samples.rbegin(); it != samples.rend(); ++it) {
        const std::int64_t id = nextId_++;
        Item item{author, zh, std::move(*it), "", "", 0};
        item.record.set("propId", id);
        item.record.set("userId", author);
        keep(id, std::move(item));
    }
}

std::optional<std::int64_t> Publications::publish(std::int64_t author, bool zh,
                                                  const core::Dictionary& form,
                                                  std::optional<std::string> picture) {
    // The channel's sample rows come before anything its person publishes.
    start(author, zh, languageFolderOf(fixtures_, zh));
    const auto [date, time] = dateNow();
    core::Dictionary record{{"catid", 1},       {"userId", author}, {"time", time},
                            {"date", date},     {"good", 0},        {"isAdver", false},
                            {"isVideo", false}, {"isRadio", false}, {"isPicture", false}};
    takeTexts(record, form);
    std::lock_guard lock(mutex_);
    // nextId_ advances only after keep succeeds, so a refused item uses up no id.
    const std::int64_t id = nextId_;
    record.set("propId", id);
    Item item{author, zh, std::move(record), "", "", 0};
    if (picture) {
        // The picture counter is bumped under the same lock, so two uploads never get the same
        // address.
        item.picturePath = nextPicturePath(id);
        item.picture = std::move(*picture);
        item.record.set("thumbnail", item.picturePath);
        item.record.set("thumbnailBig", item.picturePath);
    }
    if (!keep(id, std::move(item))) return std::nullopt;
    ++nextId_;
    return id;
}

Publications::Outcome Publications::update(std::int64_t author, std::int64_t id,
                                           const core::Dictionary& form,
                                           std::optional<std::string> picture) {
    std::lock_guard lock(mutex_);
    auto it = items_.find(id);
    if (it == items_.end()) return Outcome::NotKept;
    if (it->second.author != author) return Outcome::NotOwn;
    // The method works on a copy, so a TooLarge outcome leaves the kept item untouched. Without a
    // new picture, the copy keeps the old path and JPEG.
    Item item = it->second;
    takeTexts(item.record, form);
    if (picture) {
        // A new picture gets a new address, and keep forgets the item holding the old path, so
        // that path stops answering.
        item.picturePath = nextPicturePath(id);
        item.picture = std::move(*picture);
        item.record.set("thumbnail", item.picturePath);
        item.record.set("thumbnailBig", item.picturePath);
    }
    return keep(id, std::move(item)) ? Outcome::Done : Outcome::TooLarge;
}

Publications::Outcome Publications::remove(std::int64_t author, std::int64_t id) {
    std::lock_guard lock(mutex_);
    auto it = items_.find(id);
    if (it == items_.end()) return Outcome::NotKept;
    if (it->second.author != author) return Outcome::NotOwn;
    forget(it);
    return Outcome::Done;
}

std::pair<Publications::Outcome, std::optional<core::Dictionary>> Publications::record(
    std::int64_t author, std::int64_t id) const {
    std::lock_guard lock(mutex_);
    auto it = items_.find(id);
    if (it == items_.end()) return {Outcome::NotKept, std::nullopt};
    if (it->second.author != author) return {Outcome::NotOwn, std::nullopt};
    return {Outcome::Done, it->second.record};
}

std::optional<core::Value> Publications::article(std::int64_t id) const {
    std::lock_guard lock(mutex_);
    auto it = items_.find(id);
    if (it == items_.end()) return std::nullopt;
    core::Dictionary record = it->second.record;
    // The article shows the whole content as its text, where a list row shows only the summary.
    record.set("subText", textOf(record, "content"));
    return core::Value(std::move(record));
}

bool Publications::kept(std::int64_t id) const {
    std::lock_guard lock(mutex_);
    return items_.count(id) > 0;
}

core::ValueArray Publications::rowsOf(std::int64_t author, bool zh,
                                      std::optional<std::int64_t> afterId,
                                      std::size_t count) const {
    core::ValueArray rows;
    // The caller holds mutex_. The loop walks ids from highest down and skips other authors, other
    // languages and every id at or above afterId, so a further page starts just below the last row
    // shown. Example: the author holds 90001 to 90005 and afterId is 90003; with count 10, the
    // rows are 90002 and 90001.
    for (auto it = items_.rbegin(); it != items_.rend() && rows.size() < count; ++it) {
        const Item& item = it->second;
        if (item.author != author || item.zh != zh || (afterId && it->first >= *afterId)) continue;
        // A row carries the summary; the whole content comes with the item's own record.
        core::Dictionary row = item.record;
        // Rows leave out the whole content; the summary in subText stays.
        row.remove("content");
        rows.emplace_back(std::move(row));
    }
    return rows;
}

std::optional<std::string> Publications::ownChannel(
    const fs::path& languageFolder, std::string_view path,
    const std::map<std::string, std::string>& params, std::optional<std::int64_t> signedIn) {
    // The own channel is the list kind 3.
    if (param(params, "kind") != 3) return std::nullopt;
    // The language is read from the folder's name: only "zh" counts as zh.
    const bool zh = languageFolder.filename() == "zh";
    auto lists = readJson(languageFolder / "lists.json");
    const auto pageSize =
        static_cast<std::size_t>(lists ? (*lists)["pageSize"].toInteger().value_or(10) : 10);
    if (path == "/api/channels/more") {
        const std::int64_t lastId = param(params, "lastid");
        std::lock_guard lock(mutex_);
        // A further page needs no session: the author and language come from the item named by
        // lastid. An id that is no kept item gives nullopt.
        auto last = items_.find(lastId);
        if (last == items_.end()) return std::nullopt;
        return core::Json::write(
            core::Value(rowsOf(last->second.author, last->second.zh, lastId, pageSize)));
    }
    if (path != "/api/channels" || !signedIn) return std::nullopt;
    // start runs before the lock is taken, because it locks mutex_ itself, and before the rows are
    // read, so a new channel already lists its samples.
    start(*signedIn, zh, languageFolder);
    // The sample list's page gives the channel its name and type buttons; its rows, the headline
    // among them, are nobody's, so the person's own take their place.
    auto sample = ListPages::answer(languageFolder, path, params);
    auto page = sample ? core::Json::parse(*sample) : std::nullopt;
    core::Dictionary* fields = page ? page->asDictionary() : nullptr;
    if (!fields) return std::nullopt;
    // The sample headline is dropped and articleList is replaced, so every row the page lists is
    // one of the person's items.
    fields->remove("topArticle");
    std::lock_guard lock(mutex_);
    fields->set("articleList", rowsOf(*signedIn, zh, std::nullopt, pageSize));
    return core::Json::write(*page);
}

std::optional<std::string> Publications::picture(std::string_view path) const {
    std::lock_guard lock(mutex_);
    auto at = pictures_.find(path);
    if (at == pictures_.end()) return std::nullopt;
    // The path maps to an id and the id to an item; either lookup missing gives nullopt.
    auto it = items_.find(at->second);
    if (it == items_.end()) return std::nullopt;
    return it->second.picture;
}

std::size_t Publications::count() const {
    std::lock_guard lock(mutex_);
    return items_.size();
}

std::size_t Publications::bytes() const {
    std::lock_guard lock(mutex_);
    return bytes_;
}
