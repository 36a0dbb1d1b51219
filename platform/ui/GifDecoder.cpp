#include "platform/ui/GifDecoder.hpp"

#include <cairo.h>
#include <gif_lib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

namespace ui {

namespace {

// What a frame lasts when the file gives no delay, or a delay of one hundredth, which encoders
// write for "as fast as you can" and which would otherwise spin the animation.
constexpr double kDefaultFrameSeconds = 0.1;

struct Source {
    std::string_view bytes;
    std::size_t at = 0;
};

int readSource(GifFileType* gif, GifByteType* into, int length) {
    auto* source = static_cast<Source*>(gif->UserData);
    std::size_t wanted = length > 0 ? static_cast<std::size_t>(length) : 0;
    std::size_t count = std::min(wanted, source->bytes.size() - source->at);
    if (count > 0) std::memcpy(into, source->bytes.data() + source->at, count);
    source->at += count;
    return static_cast<int>(count);
}

struct GifClose {
    void operator()(GifFileType* gif) const {
        int ignored = 0;
        DGifCloseFile(gif, &ignored);
    }
};
using GifPtr = std::unique_ptr<GifFileType, GifClose>;

struct SurfaceRelease {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceRelease>;

// The bytes are read twice: once for the headers of every frame, then for the pixels.
GifPtr open(Source& source) {
    source.at = 0;
    int error = 0;
    return GifPtr(DGifOpen(&source, readSource, &error));
}

GraphicsControlBlock noControl() {
    return GraphicsControlBlock{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
}

// A frame as its headers describe it. Left and top come from 16-bit fields, so they are never
// negative, but width and height may reach far past the canvas.
struct Frame {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool interlaced = false;
    GraphicsControlBlock control = noControl();

    std::uint64_t area() const {
        return static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    }
    bool sameRectangle(const Frame& other) const {
        return left == other.left && top == other.top && width == other.width &&
               height == other.height && interlaced == other.interlaced;
    }
};

// Reads one extension; a graphic control block sets control for the frame that follows it.
bool readExtension(GifFileType* gif, GraphicsControlBlock& control) {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
    if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] == 4) {
        DGifExtensionToGCB(block[0], block + 1, &control);
    }
    while (block) {
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
    }
    return true;
}

// Reads up to the next frame's header. False at the trailer, or where the structure breaks.
bool nextFrame(GifFileType* gif, Frame& frame) {
    GraphicsControlBlock control = noControl();
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR) return false;
        if (type == EXTENSION_RECORD_TYPE) {
            if (!readExtension(gif, control)) return false;
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE || DGifGetImageHeader(gif) == GIF_ERROR) return false;
        const GifImageDesc& header = gif->Image;
        frame =
            Frame{header.Left, header.Top, header.Width, header.Height, header.Interlace, control};
        return true;
    }
}

// Passes over a frame's compressed pixels without decoding them.
bool skipPixels(GifFileType* gif) {
    int codeSize = 0;
    GifByteType* block = nullptr;
    if (DGifGetCode(gif, &codeSize, &block) == GIF_ERROR) return false;
    while (block) {
        if (DGifGetCodeNext(gif, &block) == GIF_ERROR) return false;
    }
    return true;
}

// The frames that are whole in the file, up to most of them, from their headers alone.
std::vector<Frame> scanFrames(GifFileType* gif, std::size_t most) {
    std::vector<Frame> frames;
    Frame frame;
    while (frames.size() < most && nextFrame(gif, frame) && skipPixels(gif)) {
        frames.push_back(frame);
    }
    return frames;
}

bool withinLimits(std::uint64_t canvasArea, const std::vector<Frame>& frames,
                  const ImageLimits& limits) {
    if (canvasArea > limits.framePixels) return false;
    // Every frame becomes a picture of the canvas's size.
    if (frames.size() > limits.totalPixels / canvasArea) return false;
    // A frame's whole rectangle is decoded, also where the canvas clips it, and a few bytes of
    // compressed data can stand for thousands of pixels.
    std::uint64_t decoded = 0;
    for (const Frame& frame : frames) {
        if (frame.area() > limits.framePixels) return false;
        decoded += frame.area();
        if (decoded > limits.totalPixels) return false;
    }
    return true;
}

SurfacePtr newSurface(int width, int height) {
    SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    return surface;
}

SurfacePtr copyOf(cairo_surface_t* canvas) {
    int height = cairo_image_surface_get_height(canvas);
    SurfacePtr copy = newSurface(cairo_image_surface_get_width(canvas), height);
    if (!copy) return nullptr;
    cairo_surface_flush(canvas);
    cairo_surface_flush(copy.get());
    // Same size and format, so the same stride.
    std::memcpy(cairo_image_surface_get_data(copy.get()), cairo_image_surface_get_data(canvas),
                static_cast<std::size_t>(cairo_image_surface_get_stride(canvas)) *
                    static_cast<std::size_t>(height));
    cairo_surface_mark_dirty(copy.get());
    return copy;
}

// The part of a frame that lies on the canvas; empty when it lies wholly outside.
struct Clip {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

Clip clipToCanvas(const Frame& frame, int canvasWidth, int canvasHeight) {
    Clip clip{frame.left, frame.top, 0, 0};
    if (frame.left < canvasWidth) clip.width = std::min(frame.width, canvasWidth - frame.left);
    if (frame.top < canvasHeight) clip.height = std::min(frame.height, canvasHeight - frame.top);
    if (clip.width <= 0 || clip.height <= 0) clip.width = clip.height = 0;
    return clip;
}

// The canvas's pixels in one frame's clipped rectangle, to put back after the frame.
class SavedRectangle {
public:
    SavedRectangle(cairo_surface_t* canvas, const Clip& clip) : clip_(clip) {
        cairo_surface_flush(canvas);
        const unsigned char* data = cairo_image_surface_get_data(canvas);
        int stride = cairo_image_surface_get_stride(canvas);
        std::size_t rowBytes = 4 * static_cast<std::size_t>(clip.width);
        pixels_.resize(rowBytes * static_cast<std::size_t>(clip.height));
        for (int y = 0; y < clip.height; ++y) {
            std::memcpy(pixels_.data() + rowBytes * y,
                        data + static_cast<std::ptrdiff_t>(clip.top + y) * stride + 4 * clip.left,
                        rowBytes);
        }
    }
    void restore(cairo_surface_t* canvas) const {
        unsigned char* data = cairo_image_surface_get_data(canvas);
        int stride = cairo_image_surface_get_stride(canvas);
        std::size_t rowBytes = 4 * static_cast<std::size_t>(clip_.width);
        for (int y = 0; y < clip_.height; ++y) {
            std::memcpy(data + static_cast<std::ptrdiff_t>(clip_.top + y) * stride + 4 * clip_.left,
                        pixels_.data() + rowBytes * y, rowBytes);
        }
        cairo_surface_mark_dirty(canvas);
    }

private:
    Clip clip_;
    std::vector<unsigned char> pixels_;
};

void clearRectangle(cairo_surface_t* canvas, const Clip& clip) {
    cairo_surface_flush(canvas);
    unsigned char* data = cairo_image_surface_get_data(canvas);
    int stride = cairo_image_surface_get_stride(canvas);
    for (int y = 0; y < clip.height; ++y) {
        std::memset(data + static_cast<std::ptrdiff_t>(clip.top + y) * stride + 4 * clip.left, 0,
                    4 * static_cast<std::size_t>(clip.width));
    }
    cairo_surface_mark_dirty(canvas);
}

// Decodes the current frame's pixels onto the canvas: rows and columns off the canvas are decoded
// and dropped, the transparent index and indices past the colour table leave the canvas as it is.
bool drawFrame(GifFileType* gif, const Frame& frame, const Clip& clip, cairo_surface_t* canvas) {
    const ColorMapObject* colors = gif->Image.ColorMap ? gif->Image.ColorMap : gif->SColorMap;
    if (!colors || !colors->Colors) return false;
    if (frame.area() == 0) return skipPixels(gif);

    cairo_surface_flush(canvas);
    unsigned char* data = cairo_image_surface_get_data(canvas);
    int stride = cairo_image_surface_get_stride(canvas);
    const int transparent = frame.control.TransparentColor;
    std::vector<GifPixelType> line(static_cast<std::size_t>(frame.width));
    auto decodeRow = [&](int row) {
        if (DGifGetLine(gif, line.data(), frame.width) == GIF_ERROR) return false;
        if (row >= clip.height) return true;
        unsigned char* to = data + static_cast<std::ptrdiff_t>(clip.top + row) * stride;
        for (int x = 0; x < clip.width; ++x) {
            int index = line[static_cast<std::size_t>(x)];
            if (index == transparent || index >= colors->ColorCount) continue;
            const GifColorType& c = colors->Colors[index];
            // Cairo's ARGB32 word; opaque, so premultiplying changes nothing.
            std::uint32_t word = 0xFF000000u | (std::uint32_t{c.Red} << 16) |
                                 (std::uint32_t{c.Green} << 8) | std::uint32_t{c.Blue};
            std::memcpy(to + 4 * static_cast<std::ptrdiff_t>(clip.left + x), &word, sizeof word);
        }
        return true;
    };

    bool decoded = true;
    if (frame.interlaced) {
        // Four passes: every eighth row from 0, every eighth from 4, every fourth from 2, then
        // every second from 1.
        static constexpr int kStart[] = {0, 4, 2, 1};
        static constexpr int kStep[] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4 && decoded; ++pass) {
            for (int row = kStart[pass]; row < frame.height && decoded; row += kStep[pass]) {
                decoded = decodeRow(row);
            }
        }
    } else {
        for (int row = 0; row < frame.height && decoded; ++row) decoded = decodeRow(row);
    }
    cairo_surface_mark_dirty(canvas);
    return decoded;
}

double secondsOf(const GraphicsControlBlock& control) {
    return control.DelayTime > 1 ? control.DelayTime / 100.0 : kDefaultFrameSeconds;
}

}  // namespace

GifDecoder::Result GifDecoder::decode(std::string_view bytes, double scale,
                                      const ImageLimits& limits, const std::stop_token& stop) {
    Result result;
    Source source{bytes};
    std::vector<Frame> frames;
    int width = 0;
    int height = 0;
    {
        GifPtr gif = open(source);
        if (!gif) {
            result.error = ImageDecodeError::Damaged;
            return result;
        }
        frames = scanFrames(gif.get(), std::max<std::size_t>(limits.frames, 1));
        if (frames.empty()) {
            result.error = ImageDecodeError::Damaged;
            return result;
        }
        width = gif->SWidth;
        height = gif->SHeight;
        // A canvas of no size is the first frame's, as the decoders that came first read it.
        if (width <= 0 || height <= 0) {
            width = frames.front().left + frames.front().width;
            height = frames.front().top + frames.front().height;
        }
    }
    if (width <= 0 || height <= 0) {
        result.error = ImageDecodeError::Damaged;
        return result;
    }
    const std::uint64_t canvasArea =
        static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    if (!withinLimits(canvasArea, frames, limits)) {
        result.error = ImageDecodeError::TooLarge;
        return result;
    }
    // Every frame kept is a bitmap of the canvas: past the animation's share, the rest are left
    // out, and not decoded at all. The first frame is always there.
    const std::size_t kept = static_cast<std::size_t>(
        std::clamp<std::uint64_t>(limits.animationPixels / canvasArea, 1, frames.size()));
    frames.resize(kept);

    GifPtr gif = open(source);
    SurfacePtr canvas = gif ? newSurface(width, height) : nullptr;
    if (!canvas) {
        result.error = ImageDecodeError::Damaged;
        return result;
    }
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (stop.stop_requested()) break;
        const Frame& expected = frames[i];
        Frame frame;
        if (!nextFrame(gif.get(), frame) || !frame.sameRectangle(expected)) break;
        const Clip clip = clipToCanvas(frame, width, height);
        std::unique_ptr<SavedRectangle> saved;
        if (frame.control.DisposalMode == DISPOSE_PREVIOUS) {
            saved = std::make_unique<SavedRectangle>(canvas.get(), clip);
        }
        if (!drawFrame(gif.get(), frame, clip, canvas.get())) break;

        const bool last = i + 1 == frames.size();
        // The last picture takes the canvas itself; the others are copies of it.
        SurfacePtr picture = last ? std::move(canvas) : copyOf(canvas.get());
        ImagePtr image = picture ? Image::fromSurface(picture.release(), scale) : nullptr;
        if (!image) break;
        result.frames.push_back(std::move(image));
        result.durations.push_back(secondsOf(frame.control));
        if (last) break;

        if (frame.control.DisposalMode == DISPOSE_BACKGROUND) {
            // Cleared to transparent rather than to the background colour, as browsers do: the
            // background colour is hardly ever what the animation's author meant.
            clearRectangle(canvas.get(), clip);
        } else if (saved) {
            saved->restore(canvas.get());
        }
    }
    if (stop.stop_requested()) {
        result.frames.clear();
        result.error = ImageDecodeError::Stopped;
    } else if (result.frames.empty()) {
        result.error = ImageDecodeError::Damaged;
    }
    if (result.frames.empty()) result.durations.clear();
    return result;
}

}  // namespace ui
