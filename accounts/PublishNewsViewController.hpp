#pragma once

#include <cstdint>

#include "platform/ui/ViewController.hpp"

// The publishing tab. Made with plain construction its article and category ids stay 0, which
// means the form for a new news item. Until the screen is built it shows a plain white view.
class PublishNewsViewController : public ui::ViewController {
public:
    void viewDidLoad() override;

    std::int64_t propId() const { return propId_; }
    void setPropId(std::int64_t id) { propId_ = id; }
    std::int64_t catId() const { return catId_; }
    void setCatId(std::int64_t id) { catId_ = id; }

private:
    std::int64_t propId_ = 0;
    std::int64_t catId_ = 0;
};
