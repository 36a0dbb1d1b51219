/*
 * Helpers the list rows call while laying out: sizes and fonts from the current device, upload
 * addresses from the strings table, remote pictures through the shared loader, and whether an
 * article's sound plays now.
 */
#include "reading/RowSupport.hpp"

#include "frame/AppDelegate.hpp"
#include "frame/AudioPlayer.hpp"
#include "frame/Util.hpp"
#include "frame/records/NewsModel.hpp"
#include "platform/kits/RemoteImageLoader.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Device.hpp"
#include "views/IMImageView.hpp"

namespace rows {

double screenWidth() {
    return ui::Device::current().screenSize.width;
}

ui::Font font(double size) {
    return ui::Font::named(kRowFont, size);
}

std::string uploadAddress(std::string_view path, bool withSlash) {
    // The path "a.jpg" with the slash gives base + "/a.jpg", and without it base + "a.jpg", so the
    // path must then bring its own separator.
    return Util::get("UPLOAD_FILE") + (withSlash ? "/" : "") + std::string(path);
}

void loadPicture(const std::shared_ptr<ui::ImageView>& view, const std::string& address,
                 std::string_view placeholder) {
    kits::RemoteImageLoader::shared().setImage(
        view, address, placeholder.empty() ? nullptr : ui::Image::named(placeholder));
}

ui::ViewPtr separatorLine() {
    // The line sits at y 69 and is 0.8 tall, so it lies at the foot of a row of kRowHeight, 70.
    return IMImageView::initWithFrame({0, 69, screenWidth(), 0.8},
                                      Util::createImageWithColor(ui::Color::rgb255(227, 227, 229)),
                                      ui::Color::clear(), 0);
}

bool isPlaying(const NewsModel& news) {
    auto delegate = AppDelegate::shared();
    auto playing = delegate->audioNews();
    // The article must equal the delegate's audio news, and a player must exist and report that it
    // plays, so a paused match gives false.
    return playing && news.isEqual(playing) && delegate->audioPlayer() &&
           delegate->audioPlayer()->audioIsPlaying();
}

void showPlayImage(ui::Button& button, const char* image) {
    button.setImage(ui::Image::named(image), ui::Control::Normal);
}

}  // namespace rows
