/*
 * Answers the sample news server's account forms: publishing, updating, fetching and removing a
 * news item, the verification request and the account edit. answer routes by exact path, checks
 * for a body and, on most paths, for a signed-in session, then hands off to one method per form.
 * Each accepted form is kept, with its decoded pictures, as the latest Received for its path, and
 * avatars go into pictures_; mutex_ guards both maps, which lastReceived and storedPicture read
 * back. A user's own items live in publications_, while sample items are read per language from
 * the fixture folder and never change.
 */
#include "app/newsserver/AccountForms.hpp"

#include "app/newsserver/FixtureFiles.hpp"
#include "app/newsserver/ListPages.hpp"
#include "app/newsserver/RequestFields.hpp"
#include "app/newsserver/ServerAnswers.hpp"
#include "platform/core/Base64.hpp"
#include "platform/core/Json.hpp"

namespace fs = std::filesystem;

using FixtureFiles::readJson;
using RequestFields::blank;
using RequestFields::lengthOf;
using RequestFields::textOf;
using ServerAnswers::envelope;
using ServerAnswers::kBadData;
using ServerAnswers::kDone;
using ServerAnswers::kNotSignedIn;
using ServerAnswers::kTooLarge;
using ServerAnswers::Texts;

namespace {

// Each Texts holds one message in both languages; in(zh) picks the one to send.
constexpr Texts kMissing{"ئۇچۇر تولۇق ئەمەس", "信息不完整"};
constexpr Texts kBadPicture{"رەسىمنى ئوقۇغىلى بولمىدى", "图片无法读取"};
constexpr Texts kNoItem{"بۇ خەۋەر تېپىلمىدى", "找不到该新闻"};
constexpr Texts kPublished{"خەۋەر يوللاندى", "新闻已发布"};
constexpr Texts kUpdated{"خەۋەر ئۆزگەرتىلدى", "新闻已修改"};
constexpr Texts kIdentifying{"دەلىللەش ئىلتىماسى يوللاندى", "认证申请已提交"};
constexpr Texts kEdited{"ھېسابات ئۇچۇرى ساقلاندى", "账号信息已保存"};
constexpr Texts kBadLength{"ئۇزۇنلۇقى تەلەپكە ئۇيغۇن ئەمەس", "长度不符合要求"};

// Paths are matched whole: a trailing slash or query makes a path unknown to handles.
constexpr std::string_view kPublish = "/api/news/publish";
constexpr std::string_view kUpdate = "/api/news/update";
constexpr std::string_view kFetch = "/api/news/edit";
constexpr std::string_view kRemove = "/api/news/remove";
constexpr std::string_view kIdentify = "/api/user/identification";
constexpr std::string_view kEditAccount = "/api/user/edit";

// The session module's codes are reused, so every envelope from this server carries the same
// success and refusal codes.
constexpr int kSuccess = AccountSessions::kSuccess;
constexpr int kRefused = AccountSessions::kRefused;

}  // namespace

AccountForms::AccountForms(fs::path fixtures, AccountSessions& accounts)
    : fixtures_(fixtures), accounts_(accounts), publications_(fixtures) {}

bool AccountForms::handles(std::string_view path) {
    for (std::string_view p : {kPublish, kUpdate, kFetch, kRemove, kIdentify, kEditAccount}) {
        if (p == path) return true;
    }
    return false;
}

// Decoding must succeed and the bytes must start with the fixed three-byte prefix; empty text
// decodes to no bytes and so fails the prefix test.
std::optional<std::string> AccountForms::pictureBytes(std::string_view text) {
    std::optional<std::string> bytes = core::base64::decode(text);
    if (!bytes || !bytes->starts_with("\xff\xd8\xff")) return std::nullopt;
    return bytes;
}

// A missing field is skipped, since every picture here is optional. A present field that is not
// text, or does not decode, fails the whole form.
bool AccountForms::readPictures(const core::Dictionary& data,
                                std::initializer_list<const char*> fields, Received& received) {
    for (const char* field : fields) {
        const core::Value* value = data.find(field);
        if (!value) continue;
        const std::string* text = value->asText();
        std::optional<std::string> bytes = text ? pictureBytes(*text) : std::nullopt;
        if (!bytes) return false;
        received.pictures[field] = std::move(*bytes);
    }
    return true;
}

std::string AccountForms::answer(const Request& request) {
    // Fetch and remove come before the body check because they need no body. They get an optional
    // user because sample items need no sign-in.
    if (request.path == kFetch) return fetch(request, accounts_.signedIn(request.session));
    if (request.path == kRemove) return remove(request, accounts_.signedIn(request.session));
    if (!request.data) return envelope(kRefused, kBadData.in(request.zh));
    // Verification is routed before the signed-in lookup below and makes its own check.
    if (request.path == kIdentify) return identify(request);
    std::optional<AccountSessions::SignedIn> user = accounts_.signedIn(request.session);
    if (!user) return envelope(kRefused, kNotSignedIn.in(request.zh));
    if (request.path == kPublish) return publish(request, *user);
    if (request.path == kUpdate) return update(request, *user);
    if (request.path == kEditAccount) return editAccount(request, *user);
    // Any other path answers 404 inside the usual envelope.
    return envelope(404, "no such address");
}

namespace {

// The checks the publishing form makes, made again: a server trusts no client.
bool itemComplete(const core::Dictionary& data) {
    // industries must be a non-empty array; a string or an empty array counts as missing.
    const core::Value* industries = data.find("industries");
    return !blank(textOf(data, "title")) && !blank(textOf(data, "source")) &&
           !blank(textOf(data, "content")) && industries && industries->asArray() &&
           !industries->asArray()->empty();
}

}  // namespace

std::string AccountForms::publish(const Request& request, const AccountSessions::SignedIn& user) {
    const core::Dictionary& data = *request.data;
    // Checks run completeness, then pictures, then storing. A refused form is never recorded as
    // received.
    if (!itemComplete(data)) return envelope(kRefused, kMissing.in(request.zh));
    Received received{data, {}};
    if (!readPictures(data, {"thumbnail"}, received)) {
        return envelope(kRefused, kBadPicture.in(request.zh));
    }
    std::optional<std::string> picture;
    if (auto it = received.pictures.find("thumbnail"); it != received.pictures.end())
        picture = it->second;
    // The only refusal publish reports is taken as too large.
    if (!publications_.publish(user.userId, request.zh, data, std::move(picture)))
        return envelope(kRefused, kTooLarge.in(request.zh));
    std::lock_guard lock(mutex_);
    received_[std::string(kPublish)] = std::move(received);
    return envelope(kSuccess, kPublished.in(request.zh));
}

std::string AccountForms::update(const Request& request, const AccountSessions::SignedIn& user) {
    const core::Dictionary& data = *request.data;
    // An id that is neither kept nor a sample item is refused before the form itself is checked.
    const bool kept = publications_.kept(request.id);
    // Nothing of a sample is kept: its edit is taken and answered, and changes nothing.
    if (!kept && !sample(request.id, request.zh)) return envelope(kRefused, kNoItem.in(request.zh));
    if (!itemComplete(data)) return envelope(kRefused, kMissing.in(request.zh));
    Received received{data, {}};
    if (!readPictures(data, {"thumbnail"}, received)) {
        return envelope(kRefused, kBadPicture.in(request.zh));
    }
    // Only kept items change; a sample's update skips to being recorded and answered as done.
    if (kept) {
        std::optional<std::string> picture;
        if (auto it = received.pictures.find("thumbnail"); it != received.pictures.end())
            picture = it->second;
        switch (publications_.update(user.userId, request.id, data, std::move(picture))) {
            case Publications::Outcome::Done:
                break;
            case Publications::Outcome::TooLarge:
                return envelope(kRefused, kTooLarge.in(request.zh));
            case Publications::Outcome::NotKept:
            case Publications::Outcome::NotOwn:
                return envelope(kRefused, kNoItem.in(request.zh));
        }
    }
    std::lock_guard lock(mutex_);
    received_[std::string(kUpdate)] = std::move(received);
    return envelope(kSuccess, kUpdated.in(request.zh));
}

std::optional<core::Dictionary> AccountForms::sample(std::int64_t id, bool zh) const {
    // A language's folder has one full article in news.json, matched by propId, and list rows in
    // lists.json.
    const fs::path folder = fixtures_ / (zh ? "zh" : "ug");
    if (auto article = readJson(folder / "news.json");
        article && article->asDictionary() && (*article)["propId"].toInteger() == id) {
        return Publications::editable(*article->asDictionary(), folder);
    }
    // A row of the sample lists, as the own channel shows them to nobody signed in.
    auto lists = readJson(folder / "lists.json");
    const core::ValueArray* pool = lists ? (*lists)["articles"].asArray() : nullptr;
    // entryOfId turns the id into an index into the pool, counted from kFirstArticleId; an id
    // outside the pool gives no entry.
    auto entry =
        pool ? ListPages::entryOfId(ListPages::kFirstArticleId, id, pool->size()) : std::nullopt;
    const core::Dictionary* row = entry ? (*pool)[*entry].asDictionary() : nullptr;
    if (!row) return std::nullopt;
    core::Dictionary record = Publications::editable(*row, folder);
    // The requested id replaces whatever propId the row carries, so the record answers for the id
    // asked.
    record.set("propId", id);
    return record;
}

std::string AccountForms::fetch(const Request& request,
                                const std::optional<AccountSessions::SignedIn>& user) const {
    // A new item starts empty.
    if (request.id == 0) return "{}";
    if (publications_.kept(request.id)) {
        if (!user) return envelope(kRefused, kNotSignedIn.in(request.zh));
        // Records are looked up under the caller's user id, so an item kept for another user gives
        // no record.
        auto [outcome, record] = publications_.record(user->userId, request.id);
        if (!record) return envelope(kRefused, kNoItem.in(request.zh));
        return core::Json::write(core::Value(std::move(*record)));
    }
    auto record = sample(request.id, request.zh);
    if (!record) return envelope(kRefused, kNoItem.in(request.zh));
    return core::Json::write(core::Value(std::move(*record)));
}

std::string AccountForms::remove(const Request& request,
                                 const std::optional<AccountSessions::SignedIn>& user) {
    // The sample lists' rows are nobody's and nothing of them is kept: their removal is
    // answered as done.
    if (!publications_.kept(request.id)) return envelope(kSuccess, kDone.in(request.zh));
    if (!user) return envelope(kRefused, kNotSignedIn.in(request.zh));
    if (publications_.remove(user->userId, request.id) != Publications::Outcome::Done)
        return envelope(kRefused, kNoItem.in(request.zh));
    return envelope(kSuccess, kDone.in(request.zh));
}

std::string AccountForms::identify(const Request& request) {
    const core::Dictionary& data = *request.data;
    if (!accounts_.signedIn(request.session))
        return envelope(kRefused, kNotSignedIn.in(request.zh));
    // All five texts must be non-blank; the two pictures stay optional.
    for (const char* key : {"mediaName", "mediaSummary", "realName", "idCard", "contact"}) {
        if (blank(textOf(data, key))) return envelope(kRefused, kMissing.in(request.zh));
    }
    Received received{data, {}};
    if (!readPictures(data, {"idCardImage", "orgCertificateImage"}, received)) {
        return envelope(kRefused, kBadPicture.in(request.zh));
    }
    std::lock_guard lock(mutex_);
    received_[std::string(kIdentify)] = std::move(received);
    return envelope(kSuccess, kIdentifying.in(request.zh));
}

std::string AccountForms::editAccount(const Request& request,
                                      const AccountSessions::SignedIn& user) {
    const core::Dictionary& data = *request.data;
    const std::string name = textOf(data, "mediaName");
    const std::string summary = textOf(data, "mediaSummary");
    // The avatar key must be present, but its value is only checked by readPictures below.
    if (blank(name) || blank(summary) || !data.contains("avatar")) {
        return envelope(kRefused, kMissing.in(request.zh));
    }
    // Bounds are inclusive in lengthOf's units: a name of length 2 is refused, 3 is accepted, and
    // a summary of 201 is refused.
    if (lengthOf(name) < 3 || lengthOf(name) > 100 || lengthOf(summary) < 3 ||
        lengthOf(summary) > 200) {
        return envelope(kRefused, kBadLength.in(request.zh));
    }
    Received received{data, {}};
    if (!readPictures(data, {"avatar"}, received)) {
        return envelope(kRefused, kBadPicture.in(request.zh));
    }
    // One path per user: user 7 always gets "/avatar/7/90x90.jpg", so each edit's picture replaces
    // the previous one.
    const std::string avatar = "/avatar/" + std::to_string(user.userId) + "/90x90.jpg";
    // The profile is updated by mobile number, with the stored avatar path in place of the
    // uploaded picture.
    accounts_.updateProfile(
        user.mobile,
        core::Dictionary{{"mediaName", name}, {"mediaSummary", summary}, {"avatar", avatar}});
    std::lock_guard lock(mutex_);
    // at cannot miss: the avatar key is present and readPictures succeeded, so the picture was
    // stored.
    pictures_[avatar] = received.pictures.at("avatar");
    received_[std::string(kEditAccount)] = std::move(received);
    return envelope(kSuccess, kEdited.in(request.zh));
}

std::optional<AccountForms::Received> AccountForms::lastReceived(std::string_view path) const {
    std::lock_guard lock(mutex_);
    auto it = received_.find(path);
    if (it == received_.end()) return std::nullopt;
    // Returns a copy taken under the lock, so a later form cannot change what the caller holds.
    return it->second;
}

std::optional<std::string> AccountForms::storedPicture(std::string_view path) const {
    {
        std::lock_guard lock(mutex_);
        auto it = pictures_.find(path);
        if (it != pictures_.end()) return it->second;
    }
    return publications_.picture(path);
}
