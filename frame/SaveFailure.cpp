/*
 * Shows the "content_canTsave" text as the only toast over the application window.
 */
#include "frame/SaveFailure.hpp"

#include "frame/Util.hpp"
#include "platform/ui/Window.hpp"
#include "views/ToastView.hpp"
#include "views/ViewsHost.hpp"

void SaveFailure::show() {
    ToastView::showAlone(ViewsHost::applicationWindow(), Util::get("content_canTsave"));
}
