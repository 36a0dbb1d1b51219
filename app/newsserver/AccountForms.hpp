#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "app/newsserver/AccountSessions.hpp"
#include "app/newsserver/Publications.hpp"
#include "platform/core/Value.hpp"

// The sample server's end of the forms a signed-in account sends: publishing a news item and
// editing one (with its title picture), fetching an item to edit, removing one, verifying the
// account and editing it (with the avatar). The items are kept in Publications, where only their
// author reaches them; the sample article and the sample lists' rows may be fetched and edited by
// anyone signed in, and their removal is answered as done, since nothing of them is kept. Pictures
// travel inside the JSON as Base64 of a JPEG (the form body around it is escaped once, and decoded
// once before it gets here); the server reads them back to bytes and refuses one that is not a
// JPEG. A saved avatar is served at the address the account records. What was received is kept for
// tests. Safe to call from the server's worker threads.
class AccountForms {
public:
    struct Request {
        std::string path;
        std::int64_t id = 0;     // the "id" query parameter
        std::int64_t catId = 0;  // the "catid" query parameter
        std::optional<core::Dictionary> data;
        AccountSessions::Request session;  // for the session cookie
        bool zh = false;
    };

    // What a form sent that the server took: the JSON and the decoded pictures by field.
    struct Received {
        core::Dictionary data;
        std::map<std::string, std::string> pictures;
    };

    AccountForms(std::filesystem::path fixtures, AccountSessions& accounts);

    static bool handles(std::string_view path);
    // The JSON body of the answer.
    std::string answer(const Request& request);

    // The last form taken at path (refused ones are not kept).
    std::optional<Received> lastReceived(std::string_view path) const;
    // The items published, and each person's own channel.
    Publications& publications() { return publications_; }

    // The JPEG an account form stored at path (under the upload folder, "/avatar/<id>/90x90.jpg"
    // or an item's picture), if any.
    std::optional<std::string> storedPicture(std::string_view path) const;

    // The bytes of a picture field's text; nullopt when it is not Base64 of a JPEG.
    static std::optional<std::string> pictureBytes(std::string_view text);

private:
    std::string publish(const Request& request, const AccountSessions::SignedIn& user);
    std::string update(const Request& request, const AccountSessions::SignedIn& user);
    std::string fetch(const Request& request,
                      const std::optional<AccountSessions::SignedIn>& user) const;
    std::string remove(const Request& request,
                       const std::optional<AccountSessions::SignedIn>& user);
    // The sample article, or the sample lists' row, of id, made fit for the edit form.
    std::optional<core::Dictionary> sample(std::int64_t id, bool zh) const;
    std::string identify(const Request& request);
    std::string editAccount(const Request& request, const AccountSessions::SignedIn& user);
    // Decodes the picture fields present into received; false when one is unreadable.
    static bool readPictures(const core::Dictionary& data,
                             std::initializer_list<const char*> fields, Received& received);

    std::filesystem::path fixtures_;
    AccountSessions& accounts_;
    mutable std::mutex mutex_;
    std::map<std::string, Received, std::less<>> received_;
    std::map<std::string, std::string, std::less<>> pictures_;  // by path
    Publications publications_;
};
