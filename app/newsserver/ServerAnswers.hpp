#pragma once

#include <string>
#include <string_view>

// What the sample server's JSON answers share: the envelope of a code and a message, and the
// message's text in each language.
namespace ServerAnswers {

// A message in both languages.
struct Texts {
    const char* ug;
    const char* zh;
    const char* in(bool zh) const { return zh ? this->zh : ug; }
};

// {"code": code, "msg": msg} as JSON.
std::string envelope(int code, std::string_view msg);

}  // namespace ServerAnswers
