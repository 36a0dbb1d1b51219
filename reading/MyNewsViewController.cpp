#include "reading/MyNewsViewController.hpp"

#include "platform/ui/Color.hpp"

void MyNewsViewController::viewDidLoad() {
    view()->setBackgroundColor(ui::Color::whiteColor());
}
