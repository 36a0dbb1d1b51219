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

// What storing user under key takes: the record, or, when the answer lacked it, its removal, so
// that nothing of an earlier account stands in for it.
void storeRecord(core::Settings::Change& change, const std::string& key,
                 const std::shared_ptr<UserObject>& user) {
    if (user) {
        change.set.set(key, AccountSession::storableForm(*user));
    } else {
        change.remove.push_back(key);
    }
}

core::Value cookieArchive(const net::HttpCookies& cookies) {
    core::ValueArray list;
    for (const auto& cookie : cookies) {
        if (cookie) list.emplace_back(core::ObjectPtr(cookie));
    }
    return core::Archive::encode(core::Value(std::move(list)));
}

}  // namespace

bool AccountSession::archiveCookies(const net::HttpCookies& cookies) {
    return core::Settings::standard().commit(
        {.set = {{kCookieArchiveKey, cookieArchive(cookies)}}});
}

core::Dictionary AccountSession::storableForm(const UserObject& user) {
    core::Dictionary form = core::Mapper::dictionaryOf(user);
    for (const char* secret : {"password", "passwordNew", "code"}) form.remove(secret);
    return form;
}

bool AccountSession::signIn(const core::Dictionary& answer, const net::HttpCookies& cookies) {
    if (!Util::saveCookies(cookies)) return false;
    auto user = recordOf(answer, Util::get("KEY_USER_INFO"));
    auto verse = recordOf(answer, Util::get("KEY_USER_INFO_VERSE"));
    core::Settings::Change change;
    change.set.set(kCookieArchiveKey, cookieArchive(cookies));
    storeRecord(change, Util::get("USER_INFO"), user);
    storeRecord(change, Util::get("USER_INFO_VERSE"), verse);
    if (!core::Settings::standard().commit(std::move(change))) return false;
    auto delegate = AppDelegate::shared();
    delegate->setUserObject(std::move(user));
    delegate->setUserObjectVerse(std::move(verse));
    return true;
}

bool AccountSession::signOut() {
    // Removed in memory even when the file cannot be written: a session the person ended, or the
    // server ended with a password change, is not left usable for the rest of the run.
    auto& settings = core::Settings::standard();
    settings.remove(Util::get("USER_INFO"));
    settings.remove(Util::get("USER_INFO_VERSE"));
    settings.remove(kCookieArchiveKey);
    // The strings table may name the archive otherwise; both go.
    settings.remove(Util::get(kCookieArchiveKey));
    settings.remove(kSessionCookieKey);
    const bool written = settings.synchronize();
    net::HttpClient::shared().clearSessionCookies();
    auto delegate = AppDelegate::shared();
    delegate->setUserObject(nullptr);
    delegate->setUserObjectVerse(nullptr);
    return written;
}
