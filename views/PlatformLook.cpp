/*
 * Installs process-wide appearance hooks so the platform's alert view, action sheet and crop view
 * take the application's fonts and texts, plus a layout direction source that follows the user's
 * language. Each hook is a lambda forwarding to the matching applyTo, and resetForTesting clears
 * all four again.
 */
#include "views/PlatformLook.hpp"

#include "platform/ui/AlertView.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/ImageCropView.hpp"
#include "platform/ui/LayoutDirection.hpp"
#include "platform/ui/PlatformActionSheet.hpp"
#include "views/ViewsHost.hpp"

namespace {

// Named directly rather than through the strings table: the sheets keep it in both languages.
constexpr const char* kSheetFont = "UKIJ CJK";

}  // namespace

void PlatformLook::install() {
    ui::AlertView::setAppearance([](ui::AlertView& alert) { applyTo(alert); });
    ui::PlatformActionSheet::setAppearance([](ui::PlatformActionSheet& sheet) { applyTo(sheet); });
    ui::ImageCropView::setAppearance([](ui::ImageCropView& crop) { applyTo(crop); });
    // The Uyghur layout reads centred texts from the right too, whatever their first letters.
    ui::setLayoutDirectionSource([] {
        // The language is read on every call of the source, so a switch to or from Uyghur shows
        // without installing again.
        return ViewsHost::userLanguageIsUyghur() ? ui::WritingDirection::RightToLeft
                                                 : ui::WritingDirection::Natural;
    });
}

void PlatformLook::resetForTesting() {
    ui::AlertView::resetAppearanceForTesting();
    ui::PlatformActionSheet::resetAppearanceForTesting();
    ui::ImageCropView::resetAppearanceForTesting();
    // A null source takes the direction hook off.
    ui::setLayoutDirectionSource(nullptr);
}

void PlatformLook::applyTo(ui::AlertView& alert) {
    alert.setTitleFont(ViewsHost::appFont(18));
    alert.setMessageFont(ViewsHost::appFont(15));
    alert.setButtonFont(ViewsHost::appFont(15));
    alert.setMessageAlignment(ViewsHost::userLanguage() == "zh-Hans" ? ui::TextAlignment::Left
                                                                     : ui::TextAlignment::Right);
}

void PlatformLook::applyTo(ui::PlatformActionSheet& sheet) {
    sheet.setButtonFont(ui::Font::named(kSheetFont, 18));
    // A sheet that does not report to a callback keeps the platform's cancel button font.
    if (sheet.reportsToCallback()) sheet.setCancelButtonFont(ui::Font::named(kSheetFont, 20));
    if (sheet.title()) sheet.setTitleFont(ui::Font::named(kSheetFont, 14));
}

void PlatformLook::applyTo(ui::ImageCropView& crop) {
    // Texts come from the strings table at the moment each crop view is styled.
    crop.setUseTitle(ViewsHost::text("CROP_USE"));
    crop.setCancelTitle(ViewsHost::text("CROP_CANCEL"));
    crop.setButtonFont(ViewsHost::appFont(17));
}
