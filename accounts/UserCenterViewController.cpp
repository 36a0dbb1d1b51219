#include "accounts/UserCenterViewController.hpp"

#include "accounts/AccountSession.hpp"
#include "platform/ui/Color.hpp"

void UserCenterViewController::viewDidLoad() {
    view()->setBackgroundColor(ui::Color::whiteColor());
}

void UserCenterViewController::logout() {
    AccountSession::signOut();
}
