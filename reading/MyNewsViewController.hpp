#pragma once

#include <cstdint>
#include <memory>

#include "frame/records/ChildrenModel.hpp"
#include "reading/ListScreen.hpp"

// The page of the signed-in user's own channel on the home tab: the user's published articles in
// pages, asked for with the stored sign-in cookies. With nobody signed in the list hides and a
// toast asks the user to sign in; another user's sign-in reloads it. Articles open as the user's
// own, so that the article page can edit or remove them and reload this page afterwards.
class MyNewsViewController : public ListScreen {
public:
    // Not owned: the top navigation that the tab shell keeps alive holds it.
    std::shared_ptr<ChildrenModel> childModel() const { return childModel_.lock(); }
    void setChildModel(const std::shared_ptr<ChildrenModel>& child) { childModel_ = child; }
    // The child's index among its top channel's children; kept, not otherwise used.
    std::int64_t tag() const { return tag_; }
    void setTag(std::int64_t tag) { tag_ = tag; }

    // Asks for the first page of the chosen type again, without the spinner (after a removal).
    void refreshList();

    // The last argument of the list addresses.
    static constexpr long long kListKind = 3;
    // The channel whose articles are shared without the share button.
    static constexpr std::int64_t kUnsharedChannel = 88;

private:
    ListSettings settings() override;

    std::weak_ptr<ChildrenModel> childModel_;
    std::int64_t tag_ = 0;
};
