#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "platform/core/NotificationCenter.hpp"
#include "platform/ui/ViewController.hpp"

// What the two article pages do alike: take over the push hand-over while on screen, and the
// home and about buttons, which reach the tab shell below them.
class ArticlePageSupport {
public:
    ArticlePageSupport() = delete;

    // A page comes on screen: forgets the tapped advertisement ("openWeb") and observes
    // "LoadRequestFromAppDel" until the returned token goes.
    static core::Subscription pageWillAppear(
        const void* page, std::function<void(const core::Notification&)> handler);

    // The push hand-over: removes "push" from the settings; an article announced while the
    // application was active, or an id that is not two integers joined by "-", opens nothing;
    // otherwise (news id, category id).
    static std::optional<std::pair<std::int64_t, std::int64_t>> articleOfPush(
        const core::Notification& notification);

    // The home button: the tab shell shows the home tab at its first channel, and the page goes.
    static void actionForHome(ui::ViewController& page);
    // The about button: the tab shell shows the user centre, and the page goes.
    static void actionForAbout(ui::ViewController& page);
};
