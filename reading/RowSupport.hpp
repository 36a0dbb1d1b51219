#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/Font.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/View.hpp"

class NewsModel;
namespace ui {
class Button;
}

// What the list rows share: the screen width they lay out against, the picture addresses, the
// separator line and the play button's look.
namespace rows {

constexpr double kRowHeight = 70;
constexpr const char* kRowFont = "UKIJ CJK";
constexpr const char* kPlayImage = "sound_play@2x.gif";
constexpr const char* kStopImage = "sound_stop@2x.gif";
constexpr const char* kLoadingImage = "loading.gif";
constexpr const char* kSmallPlaceholder = "Small_image_logo.png";

// The main screen's width.
double screenWidth();
ui::Font font(double size);
// The upload-file base and path, joined by "/" or, for the layouts that reload a picture, by
// nothing.
std::string uploadAddress(std::string_view path, bool withSlash = true);
// Loads address into view through the shared picture loader, showing placeholder meanwhile.
void loadPicture(const std::shared_ptr<ui::ImageView>& view, const std::string& address,
                 std::string_view placeholder);
// The hairline at a row's foot.
ui::ViewPtr separatorLine();
// Whether the article is the one whose sound plays now.
bool isPlaying(const NewsModel& news);
void showPlayImage(ui::Button& button, const char* image);

// A queued cell of the class's identifier, or a new one (fresh).
template <class T>
std::shared_ptr<T> reuse(ui::TableView& table, bool& fresh) {
    auto cell = std::dynamic_pointer_cast<T>(table.dequeueReusableCell(T::kReuseIdentifier));
    fresh = !cell;
    return cell ? cell : ui::create<T>();
}

}  // namespace rows
