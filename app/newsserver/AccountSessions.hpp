#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Value.hpp"

// The sample server's accounts and their sessions: sign-in, SMS codes, registration, password
// recovery and password change. A session lives in a cookie that the server made itself; only
// those cookies are accepted later, so a client that drops or mixes up its cookies is refused as
// a real server would refuse it. Answers are the envelope {"code", "msg"} in the language asked
// for. Safe to call from the server's worker threads.
class AccountSessions {
public:
    // The account that exists from the start; its records are the fixtures' user.json files.
    static constexpr std::string_view kSampleMobile = "13899912345";
    static constexpr std::string_view kSamplePassword = "secret1";

    // What the server answered when the envelope's code says so.
    static constexpr int kSuccess = 99;
    static constexpr int kSmsSent = 1;
    static constexpr int kRefused = 1;

    struct Request {
        std::string path;
        std::string mobile;                    // the "mobile" query parameter
        std::optional<core::Dictionary> data;  // the JSON of the form field "data"
        std::string cookieHeader;              // the request's "Cookie" header
        std::string cookieField;               // the form field "Cookie", if any
        bool zh = false;
    };
    struct Answer {
        std::string body;
        std::vector<std::string> setCookies;  // "Set-Cookie" values, in order
    };

    explicit AccountSessions(std::filesystem::path fixtures);

    // Whether path is one of the addresses answered here.
    static bool handles(std::string_view path);
    Answer answer(const Request& request);

    // Told each SMS code as it is sent, with the mobile it is for; called with the lock held,
    // so it must not call back in.
    void setCodeSent(std::function<void(const std::string& mobile, const std::string& code)> sent);
    // The last SMS code sent to mobile (the sample server's stand-in for the phone).
    std::optional<std::string> smsCode(std::string_view mobile) const;
    // Whether mobile has an account, and whether password is its password now.
    bool hasAccount(std::string_view mobile) const;
    bool passwordIs(std::string_view mobile, std::string_view password) const;
    // Session cookies of sign-ins still accepted (two per sign-in).
    std::size_t sessionCount() const;

    // The account signed in by the request's session cookie, and its user id; nullopt without
    // a session accepted here.
    struct SignedIn {
        std::string mobile;
        std::int64_t userId = 0;
    };
    std::optional<SignedIn> signedIn(const Request& request) const;
    // Replaces the given entries of the account's profile (the account editing form's save).
    void updateProfile(std::string_view mobile, const core::Dictionary& entries);

private:
    struct Account {
        std::string password;
        std::int64_t userId = 0;
        core::Dictionary profile;  // mediaName, mediaSummary, industries as registered
    };
    // One SMS code sent, bound to the cookie that carried its answer.
    struct SmsSession {
        std::string mobile;
        std::string purpose;  // "register" or "forget"
        std::string code;
    };

    Answer sendCode(const Request& request, std::string_view purpose);
    Answer signIn(const Request& request);
    Answer registerAccount(const Request& request);
    Answer recover(const Request& request);
    Answer changePassword(const Request& request);

    // The value of cookie name in the request's header, else in its "Cookie" field.
    static std::optional<std::string> cookieOf(const Request& request, std::string_view name);
    // The SMS session the request's cookie names, if it is for purpose and mobile and code.
    std::optional<SmsSession> takeSms(const Request& request, std::string_view purpose);
    // signedIn's mobile, with the lock held.
    std::optional<std::string> sessionMobile(const Request& request) const;
    core::Value userRecord(std::string_view mobile, bool otherLanguage, bool zh) const;
    std::string newToken(std::string_view kind);

    std::filesystem::path fixtures_;
    mutable std::mutex mutex_;
    std::map<std::string, Account, std::less<>> accounts_;
    std::map<std::string, SmsSession, std::less<>> smsSessions_;    // by cookie value
    std::map<std::string, std::string, std::less<>> userSessions_;  // cookie value -> mobile
    std::map<std::string, std::string, std::less<>> lastCodes_;     // mobile -> code
    std::uint64_t counter_ = 0;
    std::int64_t nextUserId_ = 1300;
    std::function<void(const std::string&, const std::string&)> codeSent_;
};
