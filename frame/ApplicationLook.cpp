#include "frame/ApplicationLook.hpp"

#include "frame/Util.hpp"
#include "views/PlatformLook.hpp"
#include "views/ViewsHost.hpp"

void ApplicationLook::install() {
    ViewsHost::setAppFontNameSource([] { return Util::get("font_app"); });
    ViewsHost::setTextSource([](std::string_view key) { return Util::get(key); });
    ViewsHost::setUserLanguageSource([] { return Util::userLanguage(); });
    // The platform's alerts and action sheets in the application's fonts.
    PlatformLook::install();
}
