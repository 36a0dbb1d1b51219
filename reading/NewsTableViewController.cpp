#include "reading/NewsTableViewController.hpp"

#include "platform/ui/Color.hpp"

void NewsTableViewController::viewDidLoad() {
    view()->setBackgroundColor(ui::Color::whiteColor());
}
