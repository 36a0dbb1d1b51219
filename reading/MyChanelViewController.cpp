#include "reading/MyChanelViewController.hpp"

#include "platform/ui/Color.hpp"

void MyChanelViewController::viewDidLoad() {
    view()->setBackgroundColor(ui::Color::whiteColor());
}
