#pragma once

#include <stop_token>
#include <string_view>
#include <vector>

#include "platform/ui/Image.hpp"

namespace ui {

// Turns GIF bytes into the pictures they show one after the other. Each frame is drawn onto the
// canvas the file declares, clipped to it, over what the previous frame's disposal left there;
// the canvas after each frame becomes one picture. Sizes are checked against the limits from the
// headers of every frame before any pixel is decoded; frames past the limits' share of an
// animation are left out undecoded. A frame that cannot be decoded ends the
// animation with the frames before it. A decode asked to stop through the token ends at the next
// frame and gives nothing, with the error Stopped.
class GifDecoder {
public:
    struct Result {
        std::vector<ImagePtr> frames;   // at least one unless error is set
        std::vector<double> durations;  // seconds, one for each frame
        ImageDecodeError error = ImageDecodeError::None;
    };

    static Result decode(std::string_view bytes, double scale, const ImageLimits& limits,
                         const std::stop_token& stop = {});
};

}  // namespace ui
