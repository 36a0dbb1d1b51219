/*
 * Builds the JSON envelope of a code and a message that the server's answers share.
 */
#include "app/newsserver/ServerAnswers.hpp"

#include "platform/core/Json.hpp"

namespace ServerAnswers {

std::string envelope(int code, std::string_view msg) {
    core::Dictionary d{{"code", code}, {"msg", std::string(msg)}};
    return core::Json::write(core::Value(std::move(d)));
}

}  // namespace ServerAnswers
