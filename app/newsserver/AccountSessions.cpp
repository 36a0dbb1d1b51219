/*
 * Keeps the sample server's accounts, SMS codes and sign-in sessions in maps guarded by one mutex,
 * and turns each form sent to one of six addresses into a JSON envelope plus the cookies to set.
 * The public entry points take the lock themselves. answer holds the lock through the whole
 * dispatch, so the private handlers and helpers it reaches never lock again. A code request stores
 * an SMS session under a fresh cookie, and registration or recovery must present that cookie with
 * the matching mobile and code, which spends it. Sign-in hands out two cookies that signedIn and
 * changePassword later resolve back to the mobile.
 */
#include "app/newsserver/AccountSessions.hpp"

#include <cstdio>
#include <random>

#include "app/newsserver/FixtureFiles.hpp"
#include "app/newsserver/RequestFields.hpp"
#include "app/newsserver/ServerAnswers.hpp"
#include "platform/core/Json.hpp"

namespace fs = std::filesystem;

using FixtureFiles::readJson;
using RequestFields::lengthOf;
using ServerAnswers::envelope;
using ServerAnswers::kBadData;
using ServerAnswers::kNotSignedIn;
using ServerAnswers::Texts;

namespace {

// Absent keys and JSON nulls both read as the empty string; any other value is given as its
// description, so a non-text value is still turned into text before it is compared.
std::string textOf(const core::Dictionary& data, std::string_view key) {
    const core::Value* value = data.find(key);
    return value && !value->isNull() ? value->description() : std::string();
}

constexpr Texts kSent{"دەلىللەش كودى ئەۋەتىلدى", "验证码已发送"};
constexpr Texts kNoMobile{"يانفون نومۇرى خاتا", "手机号不正确"};
constexpr Texts kTaken{"بۇ نومۇر تىزىملىتىلغان", "该手机号已注册"};
constexpr Texts kUnknown{"بۇ نومۇر تىزىملىتىلمىغان", "该手机号未注册"};
constexpr Texts kBadCode{"دەلىللەش كودى خاتا", "验证码错误"};
constexpr Texts kBadPassword{"پارول 6 ~ 20 ھەرپ بولۇشى كېرەك", "密码长度应为6到20位"};
constexpr Texts kLoginFailed{"نومۇر ياكى پارول خاتا", "手机号或密码错误"};
constexpr Texts kLoggedIn{"كىرىش مۇۋەپپەقىيەتلىك", "登录成功"};
constexpr Texts kRegistered{"تىزىملىتىش مۇۋەپپەقىيەتلىك بولدى", "注册成功"};
constexpr Texts kRecovered{"پارول يېڭىلاندى", "密码已重置"};
constexpr Texts kChanged{"پارول ئۆزگەرتىلدى، قايتا كىرىڭ", "密码已修改，请重新登录"};
constexpr Texts kOldWrong{"كونا پارول خاتا", "旧密码错误"};

constexpr std::string_view kLogin = "/api/user/login";
constexpr std::string_view kSmsRegister = "/api/sms/register";
constexpr std::string_view kSmsForget = "/api/sms/forget";
constexpr std::string_view kRegister = "/api/user/register";
constexpr std::string_view kForget = "/api/user/forget";
constexpr std::string_view kPassword = "/api/user/password";

}  // namespace

// The sample account is the only one present at the start, with user id 1200; registered accounts
// take their ids from nextUserId_, which starts above it.
AccountSessions::AccountSessions(fs::path fixtures) : fixtures_(std::move(fixtures)) {
    accounts_[std::string(kSampleMobile)] = Account{std::string(kSamplePassword), 1200, {}};
    // Seeding the counter from random_device makes the tokens and codes derived from it differ
    // from one run to the next.
    counter_ = std::random_device{}();
}

void AccountSessions::setCodeSent(
    std::function<void(const std::string& mobile, const std::string& code)> sent) {
    std::lock_guard lock(mutex_);
    codeSent_ = std::move(sent);
}

// Compares against the whole path exactly, so a path carrying a query string or a trailing slash
// is not handled here.
bool AccountSessions::handles(std::string_view path) {
    for (std::string_view p : {kLogin, kSmsRegister, kSmsForget, kRegister, kForget, kPassword}) {
        if (p == path) return true;
    }
    return false;
}

AccountSessions::Answer AccountSessions::answer(const Request& request) {
    // The lock stays held through every handler below, which is why they touch the maps directly
    // and why codeSent_ runs under it.
    std::lock_guard lock(mutex_);
    if (request.path == kSmsRegister) return sendCode(request, "register");
    if (request.path == kSmsForget) return sendCode(request, "forget");
    if (request.path == kLogin) return signIn(request);
    if (request.path == kRegister) return registerAccount(request);
    if (request.path == kForget) return recover(request);
    if (request.path == kPassword) return changePassword(request);
    return {envelope(404, "no such address"), {}};
}

std::string AccountSessions::newToken(std::string_view kind) {
    // Not guessable from one run to the next, different for every session of a run.
    std::uint64_t h = 0xcbf29ce484222325ULL ^ ++counter_;
    for (int i = 0; i < 3; ++i) {
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdULL;
    }
    // The kinds used here are one letter long, so the result is 17 characters, well within the
    // 40-byte buffer.
    char text[40];
    std::snprintf(text, sizeof text, "%.*s%016llx", static_cast<int>(kind.size()), kind.data(),
                  static_cast<unsigned long long>(h));
    return text;
}

// The header is searched before the form field, and the first pair whose name equals name wins:
// "a=1; sms=m0a" gives "m0a" for "sms". Pairs are split at ';' with leading spaces dropped, pairs
// without '=' are skipped, and the value is everything after the first '=', untrimmed.
std::optional<std::string> AccountSessions::cookieOf(const Request& request,
                                                     std::string_view name) {
    for (std::string_view list :
         {std::string_view(request.cookieHeader), std::string_view(request.cookieField)}) {
        while (!list.empty()) {
            std::size_t end = list.find(';');
            std::string_view pair = list.substr(0, end);
            list = end == std::string_view::npos ? std::string_view{} : list.substr(end + 1);
            while (!pair.empty() && pair.front() == ' ') pair.remove_prefix(1);
            std::size_t eq = pair.find('=');
            if (eq != std::string_view::npos && pair.substr(0, eq) == name) {
                return std::string(pair.substr(eq + 1));
            }
        }
    }
    return std::nullopt;
}

// An empty mobile is refused, and the purpose must agree with whether an account exists: a code to
// register needs a new mobile, and a code to recover needs a known one. These refusals carry code
// 0 rather than kRefused.
AccountSessions::Answer AccountSessions::sendCode(const Request& request,
                                                  std::string_view purpose) {
    const std::string& mobile = request.mobile;
    if (mobile.empty()) return {envelope(0, kNoMobile.in(request.zh)), {}};
    const bool known = accounts_.count(mobile) > 0;
    if (purpose == "register" && known) return {envelope(0, kTaken.in(request.zh)), {}};
    if (purpose == "forget" && !known) return {envelope(0, kUnknown.in(request.zh)), {}};
    std::string token = newToken("m");
    // newToken has just advanced counter_, so the code comes from the same counter: 1000 +
    // counter_ % 9000 always has four digits, from 1000 to 9999. For example, counter_ 12345 gives
    // 3345 + 1000 = 4345.
    std::string code = std::to_string(1000 + counter_ % 9000);
    smsSessions_[token] = SmsSession{mobile, std::string(purpose), code};
    // lastCodes_ keeps only the latest code for each mobile, while every earlier SMS session stays
    // valid in smsSessions_ until it is spent.
    lastCodes_[mobile] = code;
    if (codeSent_) codeSent_(mobile, code);
    // The cookie is the only link from a later register or forget form back to this code.
    return {envelope(kSmsSent, kSent.in(request.zh)), {"sms=" + token + "; Path=/; HttpOnly"}};
}

std::optional<AccountSessions::SmsSession> AccountSessions::takeSms(const Request& request,
                                                                    std::string_view purpose) {
    auto token = cookieOf(request, "sms");
    if (!token || !request.data) return std::nullopt;
    auto it = smsSessions_.find(*token);
    if (it == smsSessions_.end()) return std::nullopt;
    const SmsSession& sms = it->second;
    // Any mismatch returns nullopt and leaves the session in place, so a wrong code can be retried
    // with the same cookie; only a full match removes it.
    if (sms.purpose != purpose || sms.mobile != textOf(*request.data, "userName") ||
        sms.code != textOf(*request.data, "code")) {
        return std::nullopt;
    }
    // The entry is copied out first because sms refers into the map node that the erase below
    // destroys.
    SmsSession taken = sms;
    // A code serves once.
    smsSessions_.erase(it);
    return taken;
}

AccountSessions::Answer AccountSessions::registerAccount(const Request& request) {
    if (!request.data) return {envelope(kRefused, kBadData.in(request.zh)), {}};
    // The code is spent before the password and the mobile are checked, so after a refused
    // password, or an account registered meanwhile, the next attempt needs a fresh code.
    auto sms = takeSms(request, "register");
    if (!sms) return {envelope(kRefused, kBadCode.in(request.zh)), {}};
    std::string password = textOf(*request.data, "password");
    // Both bounds are inclusive, as lengthOf counts: 6 and 20 pass, while 5 and 21 are refused.
    if (lengthOf(password) < 6 || lengthOf(password) > 20) {
        return {envelope(kRefused, kBadPassword.in(request.zh)), {}};
    }
    if (accounts_.count(sms->mobile)) return {envelope(kRefused, kTaken.in(request.zh)), {}};
    core::Dictionary profile;
    // Only these three keys are kept, and only when the form sends them; the form's other fields
    // are not stored.
    for (const char* key : {"mediaName", "mediaSummary", "industries"}) {
        if (const core::Value* value = request.data->find(key)) profile.set(key, *value);
    }
    // Ids rise by one per registration from nextUserId_, so the first registered account gets 1300
    // and the next gets 1301.
    accounts_[sms->mobile] = Account{password, nextUserId_++, std::move(profile)};
    return {envelope(kSuccess, kRegistered.in(request.zh)), {}};
}

AccountSessions::Answer AccountSessions::recover(const Request& request) {
    if (!request.data) return {envelope(kRefused, kBadData.in(request.zh)), {}};
    auto sms = takeSms(request, "forget");
    if (!sms) return {envelope(kRefused, kBadCode.in(request.zh)), {}};
    std::string password = textOf(*request.data, "password");
    if (lengthOf(password) < 6 || lengthOf(password) > 20) {
        return {envelope(kRefused, kBadPassword.in(request.zh)), {}};
    }
    auto it = accounts_.find(sms->mobile);
    if (it == accounts_.end()) return {envelope(kRefused, kUnknown.in(request.zh)), {}};
    it->second.password = password;
    return {envelope(kSuccess, kRecovered.in(request.zh)), {}};
}

core::Value AccountSessions::userRecord(std::string_view mobile, bool otherLanguage,
                                        bool zh) const {
    // otherLanguage flips zh to choose the record's language. An unknown mobile gives a null
    // Value.
    const bool recordZh = otherLanguage ? !zh : zh;
    auto it = accounts_.find(mobile);
    if (it == accounts_.end()) return core::Value();
    if (mobile == kSampleMobile) {
        // The sample account's record is the fixture in the chosen language folder, such as
        // zh/user.json, and is null when that file cannot be read.
        auto record = readJson(fixtures_ / (recordZh ? "zh" : "ug") / "user.json");
        return record ? *record : core::Value();
    }
    core::Dictionary record{{"userId", it->second.userId},
                            {"userName", std::string(mobile)},
                            {"isCompany", false},
                            {"verifyStatusCodeUG", 0},
                            {"verifyStatusCodeZH", 0}};
    // Profile entries are set after the defaults, so a profile key with a default's name replaces
    // that default.
    for (const auto& entry : it->second.profile) record.set(entry.key, entry.value);
    return core::Value(std::move(record));
}

AccountSessions::Answer AccountSessions::signIn(const Request& request) {
    std::string mobile = request.data ? textOf(*request.data, "userName") : std::string();
    std::string password = request.data ? textOf(*request.data, "password") : std::string();
    // A missing form, an unknown mobile and a wrong password all get the same refusal.
    auto it = accounts_.find(mobile);
    if (it == accounts_.end() || it->second.password != password) {
        return {envelope(kRefused, kLoginFailed.in(request.zh)), {}};
    }
    // Both tokens map to the mobile, so sessionCount grows by two per sign-in. The session cookie
    // has no Max-Age and lasts for the client's session, while remember lasts 2592000 seconds,
    // which is 30 days.
    std::string session = newToken("s");
    std::string remember = newToken("r");
    userSessions_[session] = mobile;
    userSessions_[remember] = mobile;
    core::Dictionary answer{{"code", kSuccess}, {"msg", kLoggedIn.in(request.zh)}};
    answer.set("KEY_USER_INFO", userRecord(mobile, false, request.zh));
    answer.set("KEY_USER_INFO_VERSE", userRecord(mobile, true, request.zh));
    // This answer is written directly rather than through envelope, so it can carry the user
    // record in both languages beside code and msg.
    return {core::Json::write(core::Value(std::move(answer))),
            {"session=" + session + "; Path=/; HttpOnly",
             "remember=" + remember + "; Path=/; Max-Age=2592000"}};
}

AccountSessions::Answer AccountSessions::changePassword(const Request& request) {
    if (!request.data) return {envelope(kRefused, kBadData.in(request.zh)), {}};
    std::optional<std::string> mobile = sessionMobile(request);
    if (!mobile) return {envelope(kRefused, kNotSignedIn.in(request.zh)), {}};
    // No code here removes an account, and sessions are only made for existing ones, so the mobile
    // a session names is present in accounts_.
    Account& account = accounts_.at(*mobile);
    // The old password is checked before the new one's length, so a wrong old password is reported
    // even when the new one is also unfit.
    if (account.password != textOf(*request.data, "password")) {
        return {envelope(kRefused, kOldWrong.in(request.zh)), {}};
    }
    std::string fresh = textOf(*request.data, "passwordNew");
    if (lengthOf(fresh) < 6 || lengthOf(fresh) > 20) {
        return {envelope(kRefused, kBadPassword.in(request.zh)), {}};
    }
    account.password = fresh;
    // Every session of the account ends with its old password.
    for (auto it = userSessions_.begin(); it != userSessions_.end();) {
        // erase returns the next iterator, so the loop only steps forward over entries it keeps;
        // the session that made this request is removed as well.
        it = it->second == *mobile ? userSessions_.erase(it) : std::next(it);
    }
    return {envelope(kSuccess, kChanged.in(request.zh)), {}};
}

std::optional<std::string> AccountSessions::smsCode(std::string_view mobile) const {
    std::lock_guard lock(mutex_);
    // Reads lastCodes_, so only the most recent code for each mobile is available.
    auto it = lastCodes_.find(mobile);
    if (it == lastCodes_.end()) return std::nullopt;
    return it->second;
}

bool AccountSessions::hasAccount(std::string_view mobile) const {
    std::lock_guard lock(mutex_);
    return accounts_.find(mobile) != accounts_.end();
}

bool AccountSessions::passwordIs(std::string_view mobile, std::string_view password) const {
    std::lock_guard lock(mutex_);
    auto it = accounts_.find(mobile);
    return it != accounts_.end() && it->second.password == password;
}

std::size_t AccountSessions::sessionCount() const {
    std::lock_guard lock(mutex_);
    return userSessions_.size();
}

std::optional<std::string> AccountSessions::sessionMobile(const Request& request) const {
    // The session cookie is tried before remember, so a stale session cookie falls back to a live
    // remember cookie.
    for (const char* name : {"session", "remember"}) {
        auto token = cookieOf(request, name);
        if (!token) continue;
        if (auto it = userSessions_.find(*token); it != userSessions_.end()) return it->second;
    }
    return std::nullopt;
}

std::optional<AccountSessions::SignedIn> AccountSessions::signedIn(const Request& request) const {
    std::lock_guard lock(mutex_);
    std::optional<std::string> mobile = sessionMobile(request);
    if (!mobile) return std::nullopt;
    // at relies on every session naming an account that still exists.
    return SignedIn{*mobile, accounts_.at(*mobile).userId};
}

void AccountSessions::updateProfile(std::string_view mobile, const core::Dictionary& entries) {
    std::lock_guard lock(mutex_);
    auto it = accounts_.find(mobile);
    // An unknown mobile is ignored. Each given entry adds or replaces one profile key, and keys
    // not given are kept.
    if (it == accounts_.end()) return;
    for (const auto& entry : entries) it->second.profile.set(entry.key, entry.value);
}
