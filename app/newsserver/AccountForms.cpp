#include "app/newsserver/AccountForms.hpp"

#include <fstream>
#include <sstream>

#include "platform/core/Base64.hpp"
#include "platform/core/Json.hpp"

namespace fs = std::filesystem;

namespace {

std::string envelope(int code, std::string_view msg) {
    core::Dictionary d{{"code", code}, {"msg", std::string(msg)}};
    return core::Json::write(core::Value(std::move(d)));
}

struct Texts {
    const char* ug;
    const char* zh;
    const char* in(bool zh) const { return zh ? this->zh : ug; }
};

constexpr Texts kBadData{"سانلىق مەلۇمات خاتا", "数据格式错误"};
constexpr Texts kNotSignedIn{"ئالدى بىلەن ھېساباتىڭىزغا كىرىڭ", "请先登录"};
constexpr Texts kMissing{"ئۇچۇر تولۇق ئەمەس", "信息不完整"};
constexpr Texts kBadPicture{"رەسىمنى ئوقۇغىلى بولمىدى", "图片无法读取"};
constexpr Texts kNoItem{"بۇ خەۋەر تېپىلمىدى", "找不到该新闻"};
constexpr Texts kPublished{"خەۋەر يوللاندى", "新闻已发布"};
constexpr Texts kUpdated{"خەۋەر ئۆزگەرتىلدى", "新闻已修改"};
constexpr Texts kIdentifying{"دەلىللەش ئىلتىماسى يوللاندى", "认证申请已提交"};
constexpr Texts kEdited{"ھېسابات ئۇچۇرى ساقلاندى", "账号信息已保存"};
constexpr Texts kBadLength{"ئۇزۇنلۇقى تەلەپكە ئۇيغۇن ئەمەس", "长度不符合要求"};

constexpr std::string_view kPublish = "/api/news/publish";
constexpr std::string_view kUpdate = "/api/news/update";
constexpr std::string_view kFetch = "/api/news/edit";
constexpr std::string_view kIdentify = "/api/user/identification";
constexpr std::string_view kEditAccount = "/api/user/edit";

constexpr int kSuccess = AccountSessions::kSuccess;
constexpr int kRefused = AccountSessions::kRefused;

std::string textOf(const core::Dictionary& data, std::string_view key) {
    const core::Value* value = data.find(key);
    return value && value->isText() ? *value->asText() : std::string();
}

bool blank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// Lengths as the application counts them, in UTF-16 units.
std::size_t lengthOf(std::string_view text) {
    std::size_t units = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80) units += (c >= 0xF0) ? 2 : 1;
    }
    return units;
}

// The sample article's record, which an account may edit as if it were its own.
std::optional<core::Dictionary> sampleArticle(const fs::path& fixtures, bool zh) {
    std::ifstream in(fixtures / (zh ? "zh" : "ug") / "news.json", std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    auto value = core::Json::parse(text.str());
    if (!value || !value->asDictionary()) return std::nullopt;
    return *value->asDictionary();
}

}  // namespace

AccountForms::AccountForms(fs::path fixtures, AccountSessions& accounts)
    : fixtures_(std::move(fixtures)), accounts_(accounts) {}

bool AccountForms::handles(std::string_view path) {
    for (std::string_view p : {kPublish, kUpdate, kFetch, kIdentify, kEditAccount}) {
        if (p == path) return true;
    }
    return false;
}

std::optional<std::string> AccountForms::pictureBytes(std::string_view text) {
    std::optional<std::string> bytes = core::base64::decode(text);
    if (!bytes || !bytes->starts_with("\xff\xd8\xff")) return std::nullopt;
    return bytes;
}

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
    if (request.path == kFetch) return fetch(request);
    if (!request.data) return envelope(kRefused, kBadData.in(request.zh));
    if (request.path == kIdentify) return identify(request);
    std::optional<AccountSessions::SignedIn> user = accounts_.signedIn(request.session);
    if (!user) return envelope(kRefused, kNotSignedIn.in(request.zh));
    if (request.path == kPublish) return publish(request, *user);
    if (request.path == kUpdate) return update(request, *user);
    if (request.path == kEditAccount) return editAccount(request, *user);
    return envelope(404, "no such address");
}

namespace {

// The checks the publishing form makes, made again: a server trusts no client.
bool itemComplete(const core::Dictionary& data) {
    const core::Value* industries = data.find("industries");
    return !blank(textOf(data, "title")) && !blank(textOf(data, "source")) &&
           !blank(textOf(data, "content")) && industries && industries->asArray() &&
           !industries->asArray()->empty();
}

}  // namespace

std::string AccountForms::publish(const Request& request, const AccountSessions::SignedIn& user) {
    const core::Dictionary& data = *request.data;
    if (!itemComplete(data)) return envelope(kRefused, kMissing.in(request.zh));
    Received received{data, {}};
    if (!readPictures(data, {"thumbnail"}, received)) {
        return envelope(kRefused, kBadPicture.in(request.zh));
    }
    std::lock_guard lock(mutex_);
    const std::int64_t id = nextId_++;
    core::Dictionary record{{"propId", id},
                            {"catid", 1},
                            {"userId", user.userId},
                            {"title", textOf(data, "title")},
                            {"source", textOf(data, "source")},
                            {"content", textOf(data, "content")},
                            {"industries", *data.find("industries")}};
    publications_[id] = std::move(record);
    received_[std::string(kPublish)] = std::move(received);
    return envelope(kSuccess, kPublished.in(request.zh));
}

std::string AccountForms::update(const Request& request, const AccountSessions::SignedIn& user) {
    const core::Dictionary& data = *request.data;
    {
        std::lock_guard lock(mutex_);
        auto it = publications_.find(request.id);
        const core::Value* owner = it == publications_.end() ? nullptr : it->second.find("userId");
        const bool own = owner && owner->toInteger() == user.userId;
        auto sample = sampleArticle(fixtures_, request.zh);
        const bool isSample = sample && core::Value(*sample)["propId"].toInteger() == request.id;
        if (!own && !isSample) return envelope(kRefused, kNoItem.in(request.zh));
    }
    if (!itemComplete(data)) return envelope(kRefused, kMissing.in(request.zh));
    Received received{data, {}};
    if (!readPictures(data, {"thumbnail"}, received)) {
        return envelope(kRefused, kBadPicture.in(request.zh));
    }
    std::lock_guard lock(mutex_);
    if (auto it = publications_.find(request.id); it != publications_.end()) {
        for (const char* key : {"title", "source", "content", "industries"}) {
            it->second.set(key, *data.find(key));
        }
    }
    received_[std::string(kUpdate)] = std::move(received);
    return envelope(kSuccess, kUpdated.in(request.zh));
}

std::string AccountForms::fetch(const Request& request) {
    // A new item starts empty.
    if (request.id == 0) return "{}";
    if (auto record = publication(request.id)) return core::Json::write(core::Value(*record));
    auto sample = sampleArticle(fixtures_, request.zh);
    if (!sample || core::Value(*sample)["propId"].toInteger() != request.id) {
        return envelope(kRefused, kNoItem.in(request.zh));
    }
    return core::Json::write(core::Value(*sample));
}

std::string AccountForms::identify(const Request& request) {
    const core::Dictionary& data = *request.data;
    if (!accounts_.signedIn(request.session))
        return envelope(kRefused, kNotSignedIn.in(request.zh));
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
    if (blank(name) || blank(summary) || !data.contains("avatar")) {
        return envelope(kRefused, kMissing.in(request.zh));
    }
    if (lengthOf(name) < 3 || lengthOf(name) > 100 || lengthOf(summary) < 3 ||
        lengthOf(summary) > 200) {
        return envelope(kRefused, kBadLength.in(request.zh));
    }
    Received received{data, {}};
    if (!readPictures(data, {"avatar"}, received)) {
        return envelope(kRefused, kBadPicture.in(request.zh));
    }
    const std::string avatar = "/avatar/" + std::to_string(user.userId) + "/90x90.jpg";
    accounts_.updateProfile(
        user.mobile,
        core::Dictionary{{"mediaName", name}, {"mediaSummary", summary}, {"avatar", avatar}});
    std::lock_guard lock(mutex_);
    pictures_[avatar] = received.pictures.at("avatar");
    received_[std::string(kEditAccount)] = std::move(received);
    return envelope(kSuccess, kEdited.in(request.zh));
}

std::optional<AccountForms::Received> AccountForms::lastReceived(std::string_view path) const {
    std::lock_guard lock(mutex_);
    auto it = received_.find(path);
    if (it == received_.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> AccountForms::storedPicture(std::string_view path) const {
    std::lock_guard lock(mutex_);
    auto it = pictures_.find(path);
    if (it == pictures_.end()) return std::nullopt;
    return it->second;
}

std::optional<core::Dictionary> AccountForms::publication(std::int64_t id) const {
    std::lock_guard lock(mutex_);
    auto it = publications_.find(id);
    if (it == publications_.end()) return std::nullopt;
    return it->second;
}
