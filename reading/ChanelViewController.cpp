#include "reading/ChanelViewController.hpp"

#include "platform/ui/Color.hpp"

void ChanelViewController::viewDidLoad() {
    view()->setBackgroundColor(ui::Color::whiteColor());
}
