#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class NewsModel;

// Sharing from the share sheet: an article, or the application itself (the tab shell), to the
// chat app (friend, moments, favourites), QZone, QQ and the microblog, each after checking that
// its application is there. The outcome shows in the window's HUD.
class ArticleSharing {
public:
    ArticleSharing() = delete;

    // The sheet's titles and icon images, in the order of the indexes share() takes.
    static std::vector<std::string> titles();
    static std::vector<std::string> imageNames();

    // The article's link: "CONTENT_PAGE_WITH_IMAGE" with its time, id and category; not escaped.
    static std::string link(const NewsModel& news);
    // How one share differs by where it starts.
    struct Options {
        // The address shared; nothing is shared without one (once the app is known installed).
        std::optional<std::string> link;
        // QZone gets the title and the address only, without the maker's name as content.
        bool qzoneWithoutContent = false;
        // Asked when the kit answers; the outcome shows only while it says yes.
        std::function<bool()> answerWanted;
    };

    // What is shared, by target where they differ.
    struct Content {
        // The message's title (the microblog's text is the title and the link).
        std::string title;
        // The address shared; nothing is shared without one (once the app is known installed).
        std::optional<std::string> link;
        // QZone's own address, where it is not link.
        std::optional<std::string> qzoneLink;
        // Accounts the microblog offers for following.
        std::vector<std::string> followAccounts;
    };
    // Shares content to the target at index (0 to 5); any other index does nothing.
    static void share(const Content& content, std::int64_t index, const Options& options);

    // Shares news to the target at index (0 to 5), with its own link; any other index does
    // nothing.
    static void share(const NewsModel& news, std::int64_t index);
    static void share(const NewsModel& news, std::int64_t index, const Options& options);
};
