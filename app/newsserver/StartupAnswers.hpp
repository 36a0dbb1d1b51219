#pragma once

#include <string>
#include <string_view>

// The sample server's answers to the application's start-up: the splash advertisements for a
// screen's pixel size, and the top navigation counted against the newest items the reader saw.
class StartupAnswers {
public:
    StartupAnswers() = delete;

    // The picture sizes the splash images are kept in (NAME-WIDTHxHEIGHT.png under uploadfile).
    struct PixelSize {
        int width;
        int height;
    };

    // The size kept closest in shape to a screen of width by height pixels.
    static PixelSize nearestSplashSize(double width, double height);

    // The fixture's advertisements with each "thumbnailBig" (a picture's base name) completed
    // with the nearest size, for a screen of width by height pixels. The fixture itself when it
    // is not an array of objects.
    static std::string splash(std::string_view fixture, double width, double height);

    // The fixture's channels with "newsCount" set to how many items are newer than the last-seen
    // id the request names for the channel (param: "propId|newestId" items joined by ","); a
    // channel the request does not name keeps the fixture's count. Malformed items are skipped.
    static std::string topNavigation(std::string_view fixture, std::string_view param);
};
