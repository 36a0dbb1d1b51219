/*
 * Splits the content height into a full-width image band from y 4 and a full-width title band
 * below it.
 */
#include "views/TabBarButton.hpp"

ui::Rect TabBarButton::imageRectForContentRect(ui::Rect contentRect) const {
    double w = contentRect.width();
    double h = contentRect.height();
    return {0, 4, w, 0.6 * h};
}

ui::Rect TabBarButton::titleRectForContentRect(ui::Rect contentRect) const {
    double w = contentRect.width();
    double h = contentRect.height();
    return {0, 0.6 * h + 1, w, 0.4 * h};
}
