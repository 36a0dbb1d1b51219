#pragma once

#include "platform/ui/ViewController.hpp"

// The radio tab (Uyghur only).
// Until the screen is built it shows a plain white view.
class RadioTableViewController : public ui::ViewController {
public:
    void viewDidLoad() override;
};
