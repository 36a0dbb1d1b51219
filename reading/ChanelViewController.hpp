#pragma once

#include <cstdint>
#include <memory>

#include "frame/records/ChildrenModel.hpp"
#include "platform/ui/ViewController.hpp"

// The channel directory page of the home tab.
// Until the screen is built it shows a plain white view.
class ChanelViewController : public ui::ViewController {
public:
    void viewDidLoad() override;

    // Not owned: the top navigation that the tab shell keeps alive holds it.
    std::shared_ptr<ChildrenModel> childModel() const { return childModel_.lock(); }
    void setChildModel(const std::shared_ptr<ChildrenModel>& child) { childModel_ = child; }
    // The child's index among its top channel's children; kept, not otherwise used.
    std::int64_t tag() const { return tag_; }
    void setTag(std::int64_t tag) { tag_ = tag; }

private:
    std::weak_ptr<ChildrenModel> childModel_;
    std::int64_t tag_ = 0;
};
