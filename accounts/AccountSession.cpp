#include "accounts/AccountSession.hpp"

#include "frame/AppDelegate.hpp"
#include "frame/Util.hpp"
#include "frame/records/UserObject.hpp"
#include "platform/core/Archive.hpp"
#include "platform/core/Mapper.hpp"
#include "platform/core/Settings.hpp"
#include "platform/net/HttpClient.hpp"

namespace {

constexpr const char* kCookieArchiveKey = "cookies";
constexpr const char* kSessionCookieKey = "Cookie";

// The record an answer holds under member, with its secrets dropped; null when there is none.
std::shared_ptr<UserObject> recordOf(const core::Dictionary& answer, const std::string& member) {
    const core::Value* value = answer.find(member);
    if (!value || !value->asDictionary()) return nullptr;
    auto user = core::Mapper::recordFromValue<UserObject>(*value);
    if (!user) return nullptr;
    user->setPassword(std::nullopt);
    user->setPasswordNew(std::nullopt);
    user->setCode(std::nullopt);
    return user;
}

void storeRecord(core::Settings& settings, const std::string& key,
                 const std::shared_ptr<UserObject>& user) {
    if (user) {
        settings.set(key, AccountSession::storableForm(*user));
    } else {
        // Nothing of an earlier account may stand in for the record this answer lacked.
        settings.remove(key);
    }
}

}  // namespace

void AccountSession::archiveCookies(const net::HttpCookies& cookies) {
    core::ValueArray list;
    for (const auto& cookie : cookies) {
        if (cookie) list.emplace_back(core::ObjectPtr(cookie));
    }
    auto& settings = core::Settings::standard();
    settings.set(kCookieArchiveKey, core::Archive::encode(core::Value(std::move(list))));
    settings.synchronize();
}

core::Dictionary AccountSession::storableForm(const UserObject& user) {
    core::Dictionary form = core::Mapper::dictionaryOf(user);
    for (const char* secret : {"password", "passwordNew", "code"}) form.remove(secret);
    return form;
}

void AccountSession::signIn(const core::Dictionary& answer, const net::HttpCookies& cookies) {
    Util::saveCookies(cookies);
    auto user = recordOf(answer, Util::get("KEY_USER_INFO"));
    auto verse = recordOf(answer, Util::get("KEY_USER_INFO_VERSE"));
    archiveCookies(cookies);
    auto& settings = core::Settings::standard();
    storeRecord(settings, Util::get("USER_INFO"), user);
    storeRecord(settings, Util::get("USER_INFO_VERSE"), verse);
    settings.synchronize();
    auto delegate = AppDelegate::shared();
    delegate->setUserObject(std::move(user));
    delegate->setUserObjectVerse(std::move(verse));
}

void AccountSession::signOut() {
    auto& settings = core::Settings::standard();
    settings.remove(Util::get("USER_INFO"));
    settings.remove(Util::get("USER_INFO_VERSE"));
    settings.remove(kCookieArchiveKey);
    // The strings table may name the archive otherwise; both go.
    settings.remove(Util::get(kCookieArchiveKey));
    settings.remove(kSessionCookieKey);
    settings.synchronize();
    net::HttpClient::shared().clearSessionCookies();
    auto delegate = AppDelegate::shared();
    delegate->setUserObject(nullptr);
    delegate->setUserObjectVerse(nullptr);
}
