#include "platform/ui/Image.hpp"

#include <sys/stat.h>

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "platform/core/AtomicFile.hpp"
#include "platform/core/Bundle.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/GifDecoder.hpp"
#include "platform/ui/GraphicsContext.hpp"
#include "platform/ui/ImageShrinker.hpp"
#include "platform/ui/JpegDecoder.hpp"
#include "platform/ui/JpegEncoder.hpp"
#include "platform/ui/PngDecoder.hpp"

namespace ui {

namespace {

std::uint8_t premultiplied(std::uint32_t channel, std::uint32_t alpha) {
    return static_cast<std::uint8_t>((channel * alpha + 127) / 255);
}

// 0 to 255, NaN as 0.
std::uint32_t toByte(double component) {
    if (!(component > 0)) return 0;
    if (component >= 1) return 255;
    return static_cast<std::uint32_t>(std::lround(component * 255));
}

void storePixel(unsigned char* at, std::uint32_t a, std::uint32_t r, std::uint32_t g,
                std::uint32_t b) {
    // Cairo's ARGB32 is a native-endian word with premultiplied colour.
    std::uint32_t word = (a << 24) | (std::uint32_t{premultiplied(r, a)} << 16) |
                         (std::uint32_t{premultiplied(g, a)} << 8) | premultiplied(b, a);
    std::memcpy(at, &word, sizeof word);
}

cairo_surface_t* newSurface(int width, int height) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return surface;
}

// A PNG's width and height from its header chunk, which the format requires first and libpng
// takes as the only one; nullopt when the file does not start with it.
std::optional<std::pair<std::uint64_t, std::uint64_t>> pngSize(std::string_view bytes) {
    if (bytes.size() < 24 || bytes.substr(12, 4) != "IHDR") return std::nullopt;
    auto bigEndian = [&](std::size_t at) {
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < 4; ++i)
            value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
        return value;
    };
    return std::pair{bigEndian(16), bigEndian(20)};
}

// The loader for the formats we read, by their signatures; nullptr for anything else, so that
// bytes from the network never reach the other loaders gdk-pixbuf may have.
const char* formatOf(std::string_view bytes) {
    if (bytes.starts_with("\x89PNG\r\n\x1a\n")) return "png";
    if (bytes.starts_with("\xff\xd8\xff")) return "jpeg";
    if (bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a")) return "gif";
    return nullptr;
}

double scaleFromFileName(const std::filesystem::path& file) {
    std::string stem = file.stem().string();
    if (std::size_t tilde = stem.find('~'); tilde != std::string::npos) stem.resize(tilde);
    if (stem.size() >= 3 && stem.back() == 'x' && stem[stem.size() - 3] == '@') {
        char digit = stem[stem.size() - 2];
        if (digit >= '1' && digit <= '9') return digit - '0';
    }
    return 1;
}

bool hasScaleSuffix(std::string_view base) {
    return base.size() >= 3 && base.back() == 'x' && base[base.size() - 3] == '@' &&
           base[base.size() - 2] >= '1' && base[base.size() - 2] <= '9';
}

std::string lowercase(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// A still picture decoded larger than shown, or longer than is drawn, shrunk to the size shown;
// the same image otherwise. The point size stays.
ImagePtr shrunkToShown(ImagePtr image, DecodeSize shown) {
    if (!image || image->isAnimated()) return image;
    const int width = image->pixelWidth();
    const int height = image->pixelHeight();
    const auto [w, h] = shown.scaledSize(width, height);
    if (w >= width && h >= height) return image;
    cairo_surface_t* shrunk = ImageShrinker::shrink(image->surface(), w, h);
    if (!shrunk) return nullptr;
    return Image::fromShrunkSurface(shrunk, image->scale(), width, height, image->orientation());
}

}  // namespace

std::pair<int, int> DecodeSize::scaledSize(int fromWidth, int fromHeight) const {
    if (fromWidth <= 0 || fromHeight <= 0) return {fromWidth, fromHeight};
    const double w = fromWidth;
    const double h = fromHeight;
    double k = 1;
    if (!isWhole()) {
        k = std::max(width / w, height / h);
        const double most = 4.0 * width * height;
        if (k * k * w * h > most) k = std::sqrt(most / (w * h));
        k = std::min(k, 4.0 * (static_cast<double>(width) + height) / std::max(w, h));
    }
    k = std::min(k, kMostDrawnSide / std::max(w, h));
    if (k >= 1) return {fromWidth, fromHeight};
    // A hair under a whole pixel is that pixel: the box's side is met, not passed by one.
    auto side = [&](double length) {
        return std::clamp(static_cast<int>(std::ceil(length * k - 1e-6)), 1, kMostDrawnSide);
    };
    return {std::min(fromWidth, side(w)), std::min(fromHeight, side(h))};
}

bool isQuarterTurn(ImageOrientation orientation) {
    switch (orientation) {
        case ImageOrientation::Left:
        case ImageOrientation::Right:
        case ImageOrientation::LeftMirrored:
        case ImageOrientation::RightMirrored:
            return true;
        default:
            return false;
    }
}

double decodedScale(double scale, int fromWidth, int fromHeight, int width, int height) {
    if (fromWidth <= 0 || fromHeight <= 0) return scale;
    return fromWidth >= fromHeight ? scale * width / fromWidth : scale * height / fromHeight;
}

void Image::SurfaceRelease::operator()(cairo_surface_t* surface) const {
    cairo_surface_destroy(surface);
}

Image::Image(Passkey, cairo_surface_t* surface, double scale, ImageOrientation orientation)
    : surface_(surface),
      pixelWidth_(surface ? cairo_image_surface_get_width(surface) : 0),
      pixelHeight_(surface ? cairo_image_surface_get_height(surface) : 0),
      scale_(scale > 0 && std::isfinite(scale) ? scale : 1),
      pointWidth_(pixelWidth_ / scale_),
      pointHeight_(pixelHeight_ / scale_),
      orientation_(orientation) {}

Image::Image(Passkey, std::string png, int width, int height, double scale)
    : keptPng_(std::move(png)),
      decodesLater_(true),
      pixelWidth_(width),
      pixelHeight_(height),
      scale_(scale > 0 && std::isfinite(scale) ? scale : 1),
      pointWidth_(pixelWidth_ / scale_),
      pointHeight_(pixelHeight_ / scale_) {}

cairo_surface_t* Image::surface() const {
    if (decodesLater_) std::call_once(decodeOnce_, [this] { decodeKeptPng(); });
    return surface_.get();
}

void Image::decodeKeptPng() const {
    cairo_surface_t* decoded = PngDecoder::decode(keptPng_, pixelWidth_, pixelHeight_, {}).surface;
    // A file damaged past its header still has the size it promised: it shows as nothing.
    if (!decoded)
        decoded = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth_, pixelHeight_);
    surface_.reset(decoded);
    std::string().swap(keptPng_);
}

ImagePtr Image::fromSurface(cairo_surface_t* surface, double scale, ImageOrientation orientation) {
    if (!surface) return nullptr;
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return std::make_shared<Image>(Passkey{}, surface, scale, orientation);
}

ImagePtr Image::fromShrunkSurface(cairo_surface_t* surface, double scale, int fromWidth,
                                  int fromHeight, ImageOrientation orientation) {
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        return fromSurface(surface, scale, orientation);
    }
    const double ownScale = scale > 0 && std::isfinite(scale) ? scale : 1;
    return withPointSize(fromSurface(surface,
                                     decodedScale(ownScale, fromWidth, fromHeight,
                                                  cairo_image_surface_get_width(surface),
                                                  cairo_image_surface_get_height(surface)),
                                     orientation),
                         fromWidth / ownScale, fromHeight / ownScale);
}

ImagePtr Image::withPointSize(ImagePtr image, double pointWidth, double pointHeight) {
    if (!image || !(pointWidth > 0) || !(pointHeight > 0) || !std::isfinite(pointWidth) ||
        !std::isfinite(pointHeight)) {
        return image;
    }
    auto sized = std::const_pointer_cast<Image>(image);
    sized->pointWidth_ = pointWidth;
    sized->pointHeight_ = pointHeight;
    return sized;
}

ImagePtr Image::decode(std::string_view bytes, double scale) {
    return decode(bytes, scale, ImageLimits{});
}

ImagePtr Image::decode(std::string_view bytes, double scale, const ImageLimits& limits,
                       ImageDecodeError* error, std::stop_token stop) {
    return decodeWithin(bytes, scale, limits, false, {}, error, stop);
}

ImagePtr Image::decode(std::string_view bytes, double scale, const ImageLimits& limits,
                       DecodeSize shown, ImageDecodeError* error, std::stop_token stop) {
    return decodeWithin(bytes, scale, limits, false, shown, error, stop);
}

ImagePtr Image::decodeWithin(std::string_view bytes, double scale, const ImageLimits& limits,
                             bool scaleDown, DecodeSize shown, ImageDecodeError* error,
                             const std::stop_token& stop) {
    ImageDecodeError unused = ImageDecodeError::None;
    ImageDecodeError& why = error ? *error : unused;
    why = ImageDecodeError::None;
    const char* format = formatOf(bytes);
    if (!format) {
        why = ImageDecodeError::NotAnImage;
        return nullptr;
    }
    // Pictures from outside never reach gdk-pixbuf's loaders: its animation code trusts frame
    // positions that a GIF can place far outside the canvas, and its JPEG loader can be held for
    // good by a few hundred bytes of arithmetic-coded data.
    if (std::string_view(format) == "gif") {
        GifDecoder::Result gif = GifDecoder::decode(bytes, scale, limits, stop);
        if (gif.frames.empty()) {
            why = gif.error;
            return nullptr;
        }
        if (gif.frames.size() == 1) {
            ImagePtr still = shrunkToShown(gif.frames.front(), shown);
            if (!still) why = ImageDecodeError::Damaged;
            return still;
        }
        // An animation keeps its own size, but for a strip longer than is drawn.
        for (ImagePtr& frame : gif.frames) {
            frame = shrunkToShown(std::move(frame), {});
            if (!frame) {
                why = ImageDecodeError::Damaged;
                return nullptr;
            }
        }
        auto image = std::make_shared<Image>(Passkey{},
                                             cairo_surface_reference(gif.frames.front()->surface()),
                                             gif.frames.front()->scale(), ImageOrientation::Up);
        image->pointWidth_ = gif.frames.front()->pointWidth_;
        image->pointHeight_ = gif.frames.front()->pointHeight_;
        image->frames_ = std::move(gif.frames);
        image->frameDurations_ = std::move(gif.durations);
        return image;
    }
    if (std::string_view(format) == "jpeg") {
        JpegDecoder::Result jpeg =
            JpegDecoder::decode(bytes, scale, limits, scaleDown, stop, shown);
        why = jpeg.error;
        return jpeg.image;
    }

    auto size = pngSize(bytes);
    if (!size || size->first == 0 || size->second == 0) {
        why = ImageDecodeError::Damaged;
        return nullptr;
    }
    if (size->first * size->second > limits.stillPixels()) {
        why = ImageDecodeError::TooLarge;
        return nullptr;
    }
    // PNGs go straight into a drawing surface: a general loader fills a buffer of its own and
    // converts it again. One larger than shown is read a row at a time into the size shown, and
    // an interlaced one pass by pass into sums of that size, so no view or cache holds it whole.
    const int fromWidth = static_cast<int>(size->first);
    const int fromHeight = static_cast<int>(size->second);
    const auto [w, h] = shown.scaledSize(fromWidth, fromHeight);
    PngDecoder::Result png = PngDecoder::decode(bytes, w, h, stop);
    why = png.error;
    return fromShrunkSurface(png.surface, scale, fromWidth, fromHeight);
}

namespace {

// A file's whole contents; nullopt when it cannot be read. Read in blocks: a phone's photo is
// megabytes, which a character at a time takes seconds to read in the sanitised build.
std::optional<std::string> readWhole(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes;
    char block[1 << 16];
    while (in.read(block, sizeof block) || in.gcount() > 0) {
        bytes.append(block, static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) return std::nullopt;
    return bytes;
}

}  // namespace

ImagePtr Image::fromFile(const std::filesystem::path& file) {
    std::optional<std::string> bytes = readWhole(file);
    return bytes ? decode(*bytes, scaleFromFileName(file)) : nullptr;
}

ImagePtr Image::fromResourceFile(const std::filesystem::path& file) {
    std::optional<std::string> read = readWhole(file);
    if (!read) return nullptr;
    std::string& bytes = *read;
    const double scale = scaleFromFileName(file);
    const ImageLimits limits;
    if (const char* format = formatOf(bytes); format && std::string_view(format) == "png") {
        auto size = pngSize(bytes);
        if (!size || size->first == 0 || size->second == 0 ||
            size->first * size->second > limits.stillPixels()) {
            return nullptr;
        }
        return std::make_shared<Image>(Passkey{}, std::move(bytes), static_cast<int>(size->first),
                                       static_cast<int>(size->second), scale);
    }
    return decode(bytes, scale, limits);
}

ImagePtr Image::fromFileScaledToFit(const std::filesystem::path& file, ImageDecodeError* error,
                                    std::stop_token stop) {
    ImageDecodeError unused = ImageDecodeError::None;
    ImageDecodeError& why = error ? *error : unused;
    std::error_code failure;
    // Anything but a file (a folder, a device) is no picture, and is not read.
    if (!std::filesystem::is_regular_file(file, failure)) {
        why = ImageDecodeError::NotAnImage;
        return nullptr;
    }
    std::optional<std::string> bytes = readWhole(file);
    if (!bytes) {
        why = ImageDecodeError::Damaged;
        return nullptr;
    }
    return decodeWithin(*bytes, scaleFromFileName(file), ImageLimits{}, true, {}, &why, stop);
}

namespace {

std::mutex& namedCacheMutex() {
    static std::mutex mutex;
    return mutex;
}

// By bundle folder, screen scale and name: the question a caller asks, so that asking again
// touches no file.
std::unordered_map<std::string, ImagePtr>& namedCache() {
    static std::unordered_map<std::string, ImagePtr> cache;
    return cache;
}

}  // namespace

ImagePtr Image::named(std::string_view name) {
    std::shared_ptr<const core::Bundle> bundle = core::Bundle::main();
    if (!bundle) return nullptr;
    return named(name, *bundle);
}

ImagePtr Image::named(std::string_view name, const core::Bundle& bundle) {
    // Names come from code and strings tables; none of them leaves the images folder.
    if (name.empty() || name.front() == '/' || name.find("..") != std::string_view::npos ||
        name.find('\0') != std::string_view::npos) {
        return nullptr;
    }
    const int screenScale =
        std::clamp(static_cast<int>(std::lround(Device::current().scale)), 1, 3);

    // Every screen asks for its images as it is built: each thread notes what it was answered,
    // which spares it the shared table's lock and a key to spell out.
    struct Noted {
        std::string bundle;
        int scale = 0;
        ImagePtr image;
    };
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>{}(text);
        }
    };
    thread_local std::unordered_map<std::string, Noted, NameHash, std::equal_to<>> noted;
    if (auto it = noted.find(name); it != noted.end() && it->second.scale == screenScale &&
                                    it->second.bundle == bundle.path().native()) {
        return it->second.image;
    }
    auto note = [&](const ImagePtr& image) {
        noted.insert_or_assign(std::string(name),
                               Noted{bundle.path().native(), screenScale, image});
    };

    std::string key = bundle.path().native();
    key += '\n';
    key += static_cast<char>('0' + screenScale);
    key += name;

    // Screens ask for the same resource images again and again; like the platform, decode each
    // once and keep it for the life of the process: the bundle is installed with the program and
    // does not change under it, and an image is immutable, so one can be handed to every caller.
    // A name that found nothing is looked for again next time.
    {
        std::lock_guard lock(namedCacheMutex());
        auto found = namedCache().find(key);
        if (found != namedCache().end()) {
            note(found->second);
            return found->second;
        }
    }

    static constexpr std::array<std::string_view, 4> kExtensions{".png", ".jpg", ".jpeg", ".gif"};
    std::string_view base = name;
    std::vector<std::string_view> extensions;
    for (std::string_view extension : kExtensions) {
        if (name.size() > extension.size() &&
            lowercase(name.substr(name.size() - extension.size())) == extension) {
            base = name.substr(0, name.size() - extension.size());
            extensions = {name.substr(name.size() - extension.size())};
            break;
        }
    }
    if (extensions.empty()) extensions = {".png", ".jpg", ".gif"};

    // The screen's own scale first, then the plain file, then the other scales.
    std::vector<std::string> suffixes;
    if (!hasScaleSuffix(base) && screenScale > 1) {
        suffixes.push_back("@" + std::to_string(screenScale) + "x");
    }
    suffixes.emplace_back();
    if (!hasScaleSuffix(base)) {
        for (int scale : {2, 3}) {
            if (scale != screenScale) suffixes.push_back("@" + std::to_string(scale) + "x");
        }
    }

    std::filesystem::path folder = bundle.path() / "images";
    for (std::string_view extension : extensions) {
        for (const std::string& suffix : suffixes) {
            std::filesystem::path file =
                folder / (std::string(base) + suffix + std::string(extension));
            struct stat info {};
            if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
            ImagePtr image = fromResourceFile(file);
            if (!image) continue;
            // A fresh image that nobody else holds yet, so naming it is safe.
            auto named = std::const_pointer_cast<Image>(image);
            named->name_ = std::string(name);
            {
                std::lock_guard lock(namedCacheMutex());
                namedCache()[key] = named;
            }
            note(named);
            return named;
        }
    }
    return nullptr;
}

ImagePtr Image::imageWithColor(Color color) {
    return fromPixels(1, 1, {color});
}

ImagePtr Image::fromPixels(int width, int height, const std::vector<Color>& pixels, double scale,
                           ImageOrientation orientation) {
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        return nullptr;
    }
    cairo_surface_t* surface = newSurface(width, height);
    if (!surface) return nullptr;
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Color& c = pixels[static_cast<std::size_t>(y) * width + x];
            storePixel(data + static_cast<std::ptrdiff_t>(y) * stride + 4 * x, toByte(c.alpha),
                       toByte(c.red), toByte(c.green), toByte(c.blue));
        }
    }
    cairo_surface_mark_dirty(surface);
    return fromSurface(surface, scale, orientation);
}

ImagePtr Image::animated(std::vector<ImagePtr> frames, double duration) {
    std::erase(frames, nullptr);
    if (frames.empty()) return nullptr;
    double each = duration > 0 && std::isfinite(duration) ? duration / frames.size() : 0;
    auto image =
        std::make_shared<Image>(Passkey{}, cairo_surface_reference(frames.front()->surface()),
                                frames.front()->scale(), frames.front()->orientation());
    image->pointWidth_ = frames.front()->pointWidth_;
    image->pointHeight_ = frames.front()->pointHeight_;
    image->frameDurations_.assign(frames.size(), each);
    image->frames_ = std::move(frames);
    return image;
}

ImagePtr Image::withOrientation(ImageOrientation orientation) const {
    auto image =
        std::make_shared<Image>(Passkey{}, cairo_surface_reference(surface()), scale_, orientation);
    image->name_ = name_;
    image->pointWidth_ = pointWidth_;
    image->pointHeight_ = pointHeight_;
    return image;
}

ImagePtr Image::withScale(double scale) const {
    auto image =
        std::make_shared<Image>(Passkey{}, cairo_surface_reference(surface()), scale, orientation_);
    image->name_ = name_;
    image->pointWidth_ = pointWidth_ * scale_ / image->scale_;
    image->pointHeight_ = pointHeight_ * scale_ / image->scale_;
    return image;
}

ImagePtr Image::centredSquare() const {
    const int width = pixelWidth();
    const int height = pixelHeight();
    // Already square: the same pixels, shared.
    if (width == height) return withScale(scale_);
    // The orientations only turn and mirror the bitmap about its centre, so the stored bitmap's
    // centred square is the one seen, and the copy keeps the orientation for a later redraw.
    const int side = std::min(width, height);
    return cropped((width - side) / 2, (height - side) / 2, side, side);
}

ImagePtr Image::cropped(int left, int top, int width, int height) const {
    if (width <= 0 || height <= 0 || left < 0 || top < 0 || width > pixelWidth() - left ||
        height > pixelHeight() - top) {
        return nullptr;
    }
    cairo_surface_t* source = surface();
    if (!source) return nullptr;
    cairo_surface_t* copy = newSurface(width, height);
    if (!copy) return nullptr;
    cairo_surface_flush(source);
    cairo_surface_flush(copy);
    const unsigned char* from = cairo_image_surface_get_data(source);
    const int fromStride = cairo_image_surface_get_stride(source);
    unsigned char* to = cairo_image_surface_get_data(copy);
    const int toStride = cairo_image_surface_get_stride(copy);
    for (int y = 0; y < height; ++y) {
        std::memcpy(to + static_cast<std::ptrdiff_t>(y) * toStride,
                    from + static_cast<std::ptrdiff_t>(top + y) * fromStride + 4 * left,
                    4 * static_cast<std::size_t>(width));
    }
    cairo_surface_mark_dirty(copy);
    return withPointSize(fromSurface(copy, scale_, orientation_),
                         pointWidth_ * width / pixelWidth(), pointHeight_ * height / pixelHeight());
}

namespace {

// The image drawn upright into a bitmap of its pixels as seen, at its scale.
ImagePtr redrawnUpright(const Image& image) {
    double width = image.pixelWidth() / image.scale();
    double height = image.pixelHeight() / image.scale();
    if (isQuarterTurn(image.orientation())) std::swap(width, height);
    GraphicsContext context({width, height}, image.scale());
    context.drawImage(image, {0, 0, width, height});
    return context.makeImage();
}

}  // namespace

ImagePtr Image::fixOrientation() const {
    if (orientation_ == ImageOrientation::Up) return shared_from_this();
    // Drawing applies the orientation, so the picture drawn into a bitmap of the size as seen is
    // the upright one. The scale is kept: a high-resolution photo keeps all of its pixels.
    const Size seen = size();
    return withPointSize(redrawnUpright(*this), seen.width, seen.height);
}

int Image::pixelWidth() const {
    return pixelWidth_;
}

int Image::pixelHeight() const {
    return pixelHeight_;
}

Size Image::size() const {
    if (isQuarterTurn(orientation_)) return {pointHeight_, pointWidth_};
    return {pointWidth_, pointHeight_};
}

Color Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight()) return Color::clear();
    cairo_surface_flush(surface());
    const unsigned char* data = cairo_image_surface_get_data(surface());
    std::uint32_t word;
    std::memcpy(
        &word,
        data + static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(surface()) + 4 * x,
        sizeof word);
    double alpha = (word >> 24) / 255.0;
    if (alpha == 0) return Color::clear();
    auto channel = [&](int shift) {
        return std::min(1.0, ((word >> shift) & 0xFF) / 255.0 / alpha);
    };
    return {channel(16), channel(8), channel(0), alpha};
}

double Image::duration() const {
    double total = 0;
    for (double seconds : frameDurations_) total += seconds;
    return total;
}

namespace {

// The image's pixels as seen: the stored bitmap, or one redrawn upright, which keep holds.
cairo_surface_t* uprightSurface(const Image& image, ImagePtr& keep) {
    if (image.orientation() == ImageOrientation::Up) return image.surface();
    // The files have no orientation of their own, so they get the pixels as they are seen.
    keep = redrawnUpright(image);
    return keep ? keep->surface() : nullptr;
}

}  // namespace

std::optional<std::string> Image::jpegData(double quality) const {
    ImagePtr redrawn;
    cairo_surface_t* upright = uprightSurface(*this, redrawn);
    if (!upright) return std::nullopt;
    return JpegEncoder::encode(upright, quality);
}

std::optional<std::string> Image::pngData() const {
    ImagePtr redrawn;
    cairo_surface_t* upright = uprightSurface(*this, redrawn);
    if (!upright) return std::nullopt;
    std::string bytes;
    auto append = [](void* closure, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
    };
    if (cairo_surface_write_to_png_stream(upright, append, &bytes) != CAIRO_STATUS_SUCCESS) {
        return std::nullopt;
    }
    return bytes;
}

bool Image::writePng(const std::filesystem::path& file) const {
    std::optional<std::string> bytes = pngData();
    if (!bytes) return false;
    // Only into a folder that is there: the caller chose where the picture goes.
    std::error_code error;
    std::filesystem::path folder = file.parent_path();
    if (!folder.empty() && !std::filesystem::is_directory(folder, error)) return false;
    return core::AtomicFile::write(file, *bytes);
}

}  // namespace ui
