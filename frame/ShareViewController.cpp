/*
 * Only passes viewDidLoad on to BaseViewController and adds nothing.
 */
#include "frame/ShareViewController.hpp"

void ShareViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
}
