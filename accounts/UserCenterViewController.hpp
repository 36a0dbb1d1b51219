#pragma once

#include "platform/ui/ViewController.hpp"

// The user-centre tab.
// Until the screen is built it shows a plain white view.
class UserCenterViewController : public ui::ViewController {
public:
    void viewDidLoad() override;
    // Signs the user out: the whole session goes (AccountSession::signOut).
    void logout();
};
