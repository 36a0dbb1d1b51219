#include "reading/TVTableViewController.hpp"

#include "platform/ui/Color.hpp"

void TVTableViewController::viewDidLoad() {
    view()->setBackgroundColor(ui::Color::whiteColor());
}
