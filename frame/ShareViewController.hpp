#pragma once

#include "frame/BaseViewController.hpp"

// A page with nothing on it but the white background every page has. No screen opens it.
class ShareViewController : public BaseViewController {
public:
    void viewDidLoad() override;
};
