#pragma once

// The application's look in what is drawn below it: the shared views (toasts, HUDs, alert boxes,
// sheets) take the strings table's font ("font_app"), its texts and the stored user language
// through ViewsHost, and the platform's alert view and action sheet the application's fonts
// (PlatformLook). Installed once at start-up, before the first screen is made; each source is
// asked when something is built, so a language switch shows in what is built afterwards.
class ApplicationLook {
public:
    ApplicationLook() = delete;

    static void install();
};
