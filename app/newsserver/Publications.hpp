#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/Value.hpp"

// What the accounts published, kept so that each finds it again: a signed-in person's own channel
// lists their items newest first, in the language each was published in, and only their author
// may fetch one to edit, change or remove it. A person's own channel starts with copies of the
// language's sample rows (the list pool's articles), which are theirs as what they publish is:
// every row of a signed-in person's own channel is one of their items, so further pages (which
// carry no session) go on from the last row's id alone. Everything kept is bounded: an item past
// kMostItemBytes is refused, and past kMostItems items or kMostBytes in all the oldest items (of
// anyone) make room. Safe to call from the server's worker threads.
class Publications {
public:
    static constexpr std::int64_t kFirstId = 90001;
    static constexpr std::size_t kMostItems = 2000;
    // A picture of some megabytes and a long text fit; the largest form the server takes does not.
    static constexpr std::size_t kMostItemBytes = std::size_t{8} << 20;
    static constexpr std::size_t kMostBytes = std::size_t{64} << 20;
    // The persons whose own channel has been started, remembered so that one who removed every
    // sample row does not get them back; past this many, the earliest are forgotten.
    static constexpr std::size_t kMostStartedChannels = kMostItems;

    enum class Outcome {
        Done,
        NotKept,   // no item of that id is kept
        NotOwn,    // another person's item
        TooLarge,  // past kMostItemBytes
    };

    explicit Publications(std::filesystem::path fixtures);

    // Keeps a new item of author's in the given language from the form's title, source, content
    // and industries, with its picture's JPEG if one came; its id, or nullopt past
    // kMostItemBytes.
    std::optional<std::int64_t> publish(std::int64_t author, bool zh, const core::Dictionary& form,
                                        std::optional<std::string> picture);
    // Replaces the texts of author's item id by the form's, and its picture by the one that came,
    // if any.
    Outcome update(std::int64_t author, std::int64_t id, const core::Dictionary& form,
                   std::optional<std::string> picture);
    Outcome remove(std::int64_t author, std::int64_t id);

    // The record of item id as the edit fetch answers it (its whole content among its fields),
    // for its author only: NotKept or NotOwn otherwise.
    std::pair<Outcome, std::optional<core::Dictionary>> record(std::int64_t author,
                                                               std::int64_t id) const;
    // The record of item id as its article shows it (its content as its text), for anyone.
    std::optional<core::Value> article(std::int64_t id) const;
    bool kept(std::int64_t id) const;

    // The answer of the own channel's list addresses for a signed-in person (signedIn, their user
    // id) or for a further page after one of the items; nullopt where the sample lists answer: a
    // first page with nobody signed in, a further page after a row that is no item kept.
    std::optional<std::string> ownChannel(const std::filesystem::path& languageFolder,
                                          std::string_view path,
                                          const std::map<std::string, std::string>& params,
                                          std::optional<std::int64_t> signedIn);

    // The JPEG kept at path under the upload folder ("/news/<id>/<n>.jpg"), if any.
    std::optional<std::string> picture(std::string_view path) const;

    // The form of a sample row that the edit form can fill itself from: its text as its content
    // and, when it names none, the language's first industry.
    static core::Dictionary editable(core::Dictionary row,
                                     const std::filesystem::path& languageFolder);

    std::size_t count() const;
    std::size_t bytes() const;

private:
    struct Item {
        std::int64_t author = 0;
        bool zh = false;
        core::Dictionary record;  // with "content"; subText is a short summary
        std::string picturePath;  // "" without a picture of its own
        std::string picture;
        std::size_t bytes = 0;
    };

    // The rows of author's own channel in a language, newest first, from the item after afterId
    // (all when nullopt); at most count of them.
    core::ValueArray rowsOf(std::int64_t author, bool zh, std::optional<std::int64_t> afterId,
                            std::size_t count) const;
    // Gives author's own channel in a language its sample rows, once.
    void start(std::int64_t author, bool zh, const std::filesystem::path& languageFolder);
    // Adds or replaces item id, making room as the bounds say; false when it is too large alone.
    bool keep(std::int64_t id, Item item);
    void forget(std::map<std::int64_t, Item>::iterator it);
    static std::size_t sizeOf(const Item& item);
    std::string nextPicturePath(std::int64_t id);

    std::filesystem::path fixtures_;
    mutable std::mutex mutex_;
    std::map<std::int64_t, Item> items_;                         // by id: the oldest first
    std::map<std::string, std::int64_t, std::less<>> pictures_;  // path -> item id
    std::set<std::pair<std::int64_t, bool>> started_;            // (author, zh)
    std::deque<std::pair<std::int64_t, bool>> startedOrder_;
    std::size_t bytes_ = 0;
    std::int64_t nextId_ = kFirstId;
    std::uint64_t nextPicture_ = 1;
};
