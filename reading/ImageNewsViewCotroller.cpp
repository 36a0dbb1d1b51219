#include "reading/ImageNewsViewCotroller.hpp"

#include "platform/ui/Color.hpp"

void ImageNewsViewCotroller::viewDidLoad() {
    view()->setBackgroundColor(ui::Color::whiteColor());
}
