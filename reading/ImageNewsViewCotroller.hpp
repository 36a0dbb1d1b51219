#pragma once

#include "platform/ui/ViewController.hpp"

// The picture tab.
// Until the screen is built it shows a plain white view.
class ImageNewsViewCotroller : public ui::ViewController {
public:
    void viewDidLoad() override;
};
