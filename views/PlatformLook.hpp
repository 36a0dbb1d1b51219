#pragma once

namespace ui {
class AlertView;
class PlatformActionSheet;
}  // namespace ui

// The application's fonts inside the platform's alert view and action sheet, which the
// application shows but does not draw itself. Installed once at start-up; every alert and sheet
// built afterwards takes the look as it is built.
class PlatformLook {
public:
    PlatformLook() = delete;

    // Hooks the look into the platform's alert view and action sheet.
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
};
