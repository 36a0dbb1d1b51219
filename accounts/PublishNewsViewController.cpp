#include "accounts/PublishNewsViewController.hpp"

#include "platform/ui/Color.hpp"

void PublishNewsViewController::viewDidLoad() {
    view()->setBackgroundColor(ui::Color::whiteColor());
}
