#pragma once

#include <cstdint>
#include <memory>

#include "reading/ChannelListScreen.hpp"

// The page of the signed-in user's own channel on the home tab: the user's published articles in
// pages, asked for with the stored sign-in cookies. With nobody signed in the list hides and a
// toast asks the user to sign in; another user's sign-in reloads it. Articles open as the user's
// own, so that the article page can edit or remove them and reload this page afterwards.
class MyNewsViewController : public ChannelListScreen {
public:
    MyNewsViewController() : ChannelListScreen(kListKind) {}

    // Asks for the first page of the chosen type again, without the spinner (after a removal).
    void refreshList();

    // The last argument of the list addresses.
    static constexpr long long kListKind = 3;
    // The channel whose articles are shared without the share button.
    static constexpr std::int64_t kUnsharedChannel = 88;

private:
    ListSettings settings() override;
    std::optional<std::int64_t> currentUserId(ListEngine& list) override;
    void didSelectHeadline(ListEngine& list, const std::shared_ptr<NewsModel>& headline) override;
    void didSelectItem(ListEngine& list, const std::shared_ptr<NewsModel>& item,
                       ListRowKind kind) override;
    // Every article opens as the user's own; only the rows' pages may reload this list after a
    // removal.
    void open(const std::shared_ptr<NewsModel>& news, bool reloadsList);
};
