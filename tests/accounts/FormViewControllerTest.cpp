/*
 * Tests the text a form shows when the server refuses: the answer's "msg" when it has visible
 * characters, and otherwise the localized generic failure. The Texts subclass makes the shared
 * failureText helper reachable from the test.
 */
#include "accounts/FormViewController.hpp"

#include <gtest/gtest.h>

#include "frame/Util.hpp"
#include "platform/core/Json.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace form_view_controller_test {

// Reaches the forms' shared texts.
struct Texts : FormViewController {
    using FormViewController::failureText;
};

TEST(FormViewControllerTest, AFailureSaysTheServersWordsOrElseThatItFailed) {
    // Sets up the test environment and a Chinese interface, so the generic failure text is looked
    // up in that language; it must not be empty.
    testsupport::TestEnvironment env;
    Util::initUserLanguage("zh-Hans");
    const std::string failed = Util::get("content_canTload");
    ASSERT_FALSE(failed.empty());
    struct Case {
        const char* answer;  // JSON; nullptr for none
        std::string toast;
    };
    // No answer, no msg, an empty msg, a msg of only whitespace and a null msg all fall back to
    // the generic text; only a msg with visible text is shown as it is.
    const Case cases[] = {
        {nullptr, failed},
        {R"({"code": 1})", failed},
        {R"({"code": 1, "msg": ""})", failed},
        {R"({"code": 1, "msg": " \n"})", failed},
        {R"({"code": 1, "msg": null})", failed},
        {R"({"code": 1, "msg": "手机号已注册"})", "手机号已注册"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer ? c.answer : "none");
        std::optional<core::Value> answer;
        // A null pointer leaves the optional empty, which stands for no answer from the server.
        if (c.answer) answer = core::Json::parse(c.answer);
        EXPECT_EQ(Texts::failureText(answer), c.toast);
    }
}

}  // namespace form_view_controller_test
