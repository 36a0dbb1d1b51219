// Any bytes as an image, with the limits the remote-image loader uses, at a box as the loader asks
// for one. The first byte picks a signature to put before the rest (none, PNG, JPEG or GIF), so
// that the fuzzer reaches each decoder without having to find its magic first, and the box: its
// width and height from a few lengths, none of them (0, as in the seeds of whole pictures) the
// picture's own size. A box reaches the PNG rows read into a smaller bitmap, row by row or pass by
// pass, the shrinker, and the JPEG decoded at an eighth. Nothing may crash, and an image that
// decodes must be within the limits: every frame no larger than one picture may be, all of them
// together within the total and the share an animation keeps, and every frame the size of the
// image; no side longer than is drawn (kMostDrawnSide); a still picture decoded for a box no
// larger than the box asks, a strip no longer than four times the box's sides together, and never
// larger than its own size. Every decode ends within the run's time-out:
// a JPEG's scans are bounded, and a PNG is read no further than its last row.

#include <algorithm>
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
    // A thumbnail's sides, a screen's, and lengths that make strips of the boxes.
    static constexpr int kLengths[] = {0, 1, 3, 16, 140, 200, 750, 1334};
    std::string bytes(kSignatures[data[0] % 4]);
    bytes.append(reinterpret_cast<const char*>(data + 1), size - 1);
    const ui::DecodeSize box{kLengths[(data[0] >> 2) % 8], kLengths[data[0] >> 5]};

    const ui::ImageLimits limits;
    ui::ImageDecodeError error = ui::ImageDecodeError::None;
    ui::ImagePtr image = ui::Image::decode(bytes, 1, limits, box, &error);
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
    if (image->pixelWidth() > ui::kMostDrawnSide || image->pixelHeight() > ui::kMostDrawnSide) {
        __builtin_trap();
    }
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
    if (!image->isAnimated()) {
        // Decoded at its own size or smaller: never more than a pixel to a point at scale 1.
        if (!(image->scale() <= 1 + 1e-9)) __builtin_trap();
        // Held to four times the box's pixels, but for each side's rounding up to a whole pixel.
        const std::uint64_t most =
            4 * static_cast<std::uint64_t>(box.width) * static_cast<std::uint64_t>(box.height) +
            static_cast<std::uint64_t>(image->pixelWidth()) +
            static_cast<std::uint64_t>(image->pixelHeight()) + 1;
        if (!box.isWhole() && pixels(*image) > most) __builtin_trap();
        const int longest = 4 * (box.width + box.height);
        if (!box.isWhole() && std::max(image->pixelWidth(), image->pixelHeight()) > longest) {
            __builtin_trap();
        }
    }
    // Reading back a pixel goes through the stored bitmap.
    image->pixel(image->pixelWidth() - 1, image->pixelHeight() - 1);
    return 0;
}
