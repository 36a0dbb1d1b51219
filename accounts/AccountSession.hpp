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
    // empty list is archived too), and writes the settings through. False when it could not be
    // written, and the archive is then as it was.
    [[nodiscard]] static bool archiveCookies(const net::HttpCookies& cookies);

    // Stores a successful sign-in answer and the cookies it set: the cookie archive, the
    // session-cookie record, and the records under the answer's members named by
    // "KEY_USER_INFO" and "KEY_USER_INFO_VERSE", in the settings and in the delegate. A record
    // the answer lacks is stored nowhere and leaves the delegate's record empty. False when the
    // session could not be written: nobody is signed in then, neither now nor after a restart.
    [[nodiscard]] static bool signIn(const core::Dictionary& answer,
                                     const net::HttpCookies& cookies);

    // Removes the whole session: the stored records, the cookie archive (under "cookies" and
    // under the name the strings table gives it), the session-cookie record, the client's
    // cookies, and the delegate's records. The session ends in this run whatever happens; false
    // when its removal could not be written, so the next start would find it again (it is
    // written with the next write that succeeds).
    [[nodiscard]] static bool signOut();

    // The dictionary form of user as it may be stored: never with a password or an SMS code.
    static core::Dictionary storableForm(const UserObject& user);
};
