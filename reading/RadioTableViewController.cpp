#include "reading/RadioTableViewController.hpp"

#include "platform/ui/Color.hpp"

void RadioTableViewController::viewDidLoad() {
    view()->setBackgroundColor(ui::Color::whiteColor());
}
