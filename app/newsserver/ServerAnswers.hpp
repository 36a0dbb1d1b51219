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

// The messages more than one kind of answer gives.
inline constexpr Texts kBadData{"سانلىق مەلۇمات خاتا", "数据格式错误"};
inline constexpr Texts kNotSignedIn{"ئالدى بىلەن ھېساباتىڭىزغا كىرىڭ", "请先登录"};
inline constexpr Texts kTooLarge{"يوللانغان مەزمۇن بەك چوڭ", "提交的内容太大"};
inline constexpr Texts kDone{"مۇۋەپپەقىيەتلىك بولدى", "操作成功"};

// {"code": code, "msg": msg} as JSON.
std::string envelope(int code, std::string_view msg);

}  // namespace ServerAnswers
