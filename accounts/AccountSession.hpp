#pragma once

#include <memory>

#include "platform/core/Value.hpp"
#include "platform/net/HttpCookie.hpp"

class UserObject;

// Where a signed-in session lives, and the one way in and the one way out of it. A session is
// the cookie archive under the literal settings key "cookies", the session-cookie record
// "Cookie", the two user records in the settings and in the application delegate, and the HTTP
// client's cookies of this run.
class AccountSession {
public:
    AccountSession() = delete;

    // Replaces the cookie archive with cookies, in their order and with every attribute (an
    // empty list is archived too), and writes the settings through.
    static void archiveCookies(const net::HttpCookies& cookies);

    // Stores a successful sign-in answer and the cookies it set: the cookie archive, the
    // session-cookie record, and the records under the answer's members named by
    // "KEY_USER_INFO" and "KEY_USER_INFO_VERSE", in the settings and in the delegate. A record
    // the answer lacks is stored nowhere and leaves the delegate's record empty.
    static void signIn(const core::Dictionary& answer, const net::HttpCookies& cookies);

    // Removes the whole session: the stored records, the cookie archive (under "cookies" and
    // under the name the strings table gives it), the session-cookie record, the client's
    // cookies, and the delegate's records.
    static void signOut();

    // The dictionary form of user as it may be stored: never with a password or an SMS code.
    static core::Dictionary storableForm(const UserObject& user);
};
