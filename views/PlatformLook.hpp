#pragma once

namespace ui {
class AlertView;
class ImageCropView;
class PlatformActionSheet;
}  // namespace ui

// The application's fonts inside the platform's alert view and action sheet, and its texts and
// font in the picker's crop step, which the application shows but does not draw itself.
// Installed once at start-up; every alert, sheet and crop step built afterwards takes the look
// as it is built.
class PlatformLook {
public:
    PlatformLook() = delete;

    // Hooks the look into the platform's alert view, action sheet and crop step.
    static void install();
    // Takes the look off again (tests).
    static void resetForTesting();

    // Title at 18 points, message and buttons at 15, all in the application's font (asked for
    // each alert, so a language switch shows in the next one); the message left-aligned in
    // Chinese and right-aligned otherwise, also while no language is stored.
    static void applyTo(ui::AlertView& alert);
    // Every button in "UKIJ CJK" at 18 points and a title in it at 14, in both languages; the
    // cancel button of a sheet that reports to a callback at 20.
    static void applyTo(ui::PlatformActionSheet& sheet);
    // The use and cancel buttons in the language's texts (the strings table's "CROP_USE" and
    // "CROP_CANCEL"), in the application's font at 17 points.
    static void applyTo(ui::ImageCropView& crop);
};
