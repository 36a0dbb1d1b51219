#include "accounts/UserCenterViewController.hpp"

#include "platform/ui/Color.hpp"

void UserCenterViewController::viewDidLoad() {
    view()->setBackgroundColor(ui::Color::whiteColor());
}
