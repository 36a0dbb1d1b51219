// Any bytes as an image, with the limits the remote-image loader uses. The first byte picks a
// signature to put before the rest (none, PNG, JPEG or GIF), so that the fuzzer reaches each
// decoder without having to find its magic first. Nothing may crash, and an image that decodes
// must be within the limits: every frame no larger than one picture may be, all of them together
// within the total and the share an animation keeps, and every frame the size of the image. Every
// decode ends within the run's time-out: a JPEG's scans are bounded.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui/Image.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static constexpr std::string_view kSignatures[] = {
        {},
        {"\x89PNG\r\n\x1a\n", 8},
        {"\xff\xd8\xff", 3},
        {"GIF89a", 6},
    };
    std::string bytes(kSignatures[data[0] % 4]);
    bytes.append(reinterpret_cast<const char*>(data + 1), size - 1);

    const ui::ImageLimits limits;
    ui::ImageDecodeError error = ui::ImageDecodeError::None;
    ui::ImagePtr image = ui::Image::decode(bytes, 1, limits, &error);
    if (!image) {
        if (error == ui::ImageDecodeError::None) __builtin_trap();
        return 0;
    }
    if (error != ui::ImageDecodeError::None) __builtin_trap();
    auto pixels = [](const ui::Image& i) {
        return static_cast<std::uint64_t>(i.pixelWidth()) *
               static_cast<std::uint64_t>(i.pixelHeight());
    };
    if (image->pixelWidth() <= 0 || image->pixelHeight() <= 0) __builtin_trap();
    if (pixels(*image) > limits.framePixels) __builtin_trap();
    std::uint64_t total = 0;
    for (const ui::ImagePtr& frame : image->images()) {
        if (!frame || frame->pixelWidth() != image->pixelWidth() ||
            frame->pixelHeight() != image->pixelHeight()) {
            __builtin_trap();
        }
        total += pixels(*frame);
    }
    if (total > limits.totalPixels || image->images().size() > limits.frames) __builtin_trap();
    if (total > limits.animationPixels && image->images().size() > 1) __builtin_trap();
    if (image->images().size() != image->frameDurations().size()) __builtin_trap();
    // Reading back a pixel goes through the stored bitmap.
    image->pixel(image->pixelWidth() - 1, image->pixelHeight() - 1);
    return 0;
}
