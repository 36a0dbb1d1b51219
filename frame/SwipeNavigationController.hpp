#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/ui/Geometry.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/NavigationController.hpp"

namespace ui {
class ImageView;
class PanGestureRecognizer;
}  // namespace ui

// The application's one navigation controller. The pages draw their own title bars, so the
// platform's bar stays hidden; pushes and pops slide the page over a snapshot of the page below
// (kept per pushed page), and a drag to the right anywhere on the screen takes the top page back.
//
// While n pages stand above the root after animated pushes, screenShotsList holds n snapshots,
// the newest being the page the top one covers. Pops of any kind drop the snapshots of the pages
// they remove.
class SwipeNavigationController : public ui::NavigationController {
public:
    static constexpr double kSlideDuration = 0.3;
    // A drag must end more than this many points right of where it began to go back.
    static constexpr double kBackThreshold = 50;

    explicit SwipeNavigationController(ui::ViewControllerPtr root = nullptr);
    ~SwipeNavigationController() override;

    void init() override;
    void viewDidLoad() override;
    // The page below is shown through the snapshots, not the platform's appearance calls.
    void viewWillAppear(bool) override {}
    void viewWillDisappear(bool) override {}

    void handlePanGesture(ui::PanGestureRecognizer& recognizer);
    // Moves the controller's view to x (kept within 0 and the view's width) and sets the
    // snapshot's scale and the mask's darkening to match.
    void moveViewWithX(double x);
    // Creates the black background below the controller's view on first use and shows it.
    void checkBackgroudViewExist();
    // Puts the newest snapshot behind the pages, under the mask.
    void addLastScreenShotView();
    // A snapshot of the controller's view as it is on screen.
    ui::ImagePtr ViewRenderImage();

    void pushViewController(const ui::ViewControllerPtr& screen, bool animated) override;
    // Drops the newest snapshot, then pops.
    ui::ViewControllerPtr gesturePopViewControllerAnimated(bool animated);
    // Animated: slides the top page out to the right over the snapshot and pops when the slide
    // ends; the page that is leaving is returned at once. Null when only the root is left.
    ui::ViewControllerPtr popViewControllerAnimated(bool animated);
    ui::ViewControllerPtr popViewController(bool animated) override {
        return popViewControllerAnimated(animated);
    }
    std::vector<ui::ViewControllerPtr> popToViewController(const ui::ViewControllerPtr& vc,
                                                           bool animated) override;
    void setViewControllers(std::vector<ui::ViewControllerPtr> controllers, bool animated) override;
    // Goes back as the top page's back button does, by pressing it, where a click could press it
    // now: a button that something covers (a sheet, a menu, an alert) is not pressed, and one
    // slid out of view with its bar is not covered. False when the top page shows no back button
    // or it cannot be pressed.
    bool pressTopPageBackButton();

    const std::vector<ui::ImagePtr>& screenShotsList() const { return screenShotsList_; }
    const ui::ViewPtr& backgroundView() const { return backgroundView_; }
    const ui::ViewPtr& blackMask() const { return blackMask_; }
    const std::shared_ptr<ui::ImageView>& lastScreenShotView() const { return lastScreenShotView_; }
    bool isMoving() const { return isMoving_; }

private:
    void appendScreenShot(ui::ImagePtr image);
    // Forgets the snapshots of pages that are no longer on the stack.
    void dropStaleScreenShots();
    // Slides the controller's view back to x = 0 and hides the background when it is there.
    void settleBack();
    // The one way a page leaves by sliding, for the back button and a released drag alike: the
    // controller's view slides out to the right over the snapshot below, then the page is popped
    // (with its snapshot), the view comes back to x = 0 and the background is hidden. Returns the
    // page that is leaving.
    ui::ViewControllerPtr slideOutTopPage();

    ui::Point startTouch_;
    bool isMoving_ = false;
    ui::ViewPtr blackMask_;
    std::shared_ptr<ui::ImageView> lastScreenShotView_;
    std::vector<ui::ImagePtr> screenShotsList_;
    // Stack depth at which each snapshot was taken: the page pushed on it stood at that index.
    std::vector<std::size_t> screenShotDepths_;
    ui::ViewPtr backgroundView_;
    std::shared_ptr<ui::PanGestureRecognizer> panGesture_;
    // The page sliding out (back button or released drag), until the slide ends.
    std::weak_ptr<ui::ViewController> leaving_;
};
