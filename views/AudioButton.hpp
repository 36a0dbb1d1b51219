#pragma once

#include <memory>

#include "platform/core/RunLoop.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ImageView.hpp"

// A round play button that shows progress as a ring growing clockwise from twelve o'clock, or a
// turning loading image instead.
class AudioButton : public ui::Button {
public:
    explicit AudioButton(ui::Rect frame = {});
    void init() override;

    // 0 to 1.
    double progress() const { return progress_; }
    void setProgress(double progress);
    // The ring's colour, components 0 to 1.
    void setColourR(double r, double g, double b, double a);
    ui::Color colour() const { return ui::Color::rgb(r_, g_, b_, a_); }

    const ui::ImagePtr& image() const { return image_; }
    void setImage(ui::ImagePtr image);

    // Shows the loading image turning once every kSpinPeriod, and hides the ring.
    void startSpin();
    // Stops the turning where it is, hides the loading image and shows the ring again.
    void stopSpin();
    const std::shared_ptr<ui::ImageView>& loadingView() const { return loadingView_; }

    ui::Rect outerCircleRect() const { return outerCircleRect_; }
    ui::Rect innerCircleRect() const { return innerCircleRect_; }

    static constexpr double kSpinPeriod = 2.0;  // seconds a turn

    void draw(ui::GraphicsContext& context, ui::Rect rect) override;
    std::string className() const override { return "AudioButton"; }

private:
    void turn();

    double r_ = 0.1;
    double g_ = 1.0;
    double b_ = 0.1;
    double a_ = 1.0;
    double progress_ = 0;
    ui::ImagePtr image_;
    ui::Rect outerCircleRect_;
    ui::Rect innerCircleRect_;
    std::shared_ptr<ui::ImageView> loadingView_;
    // Steps the loading image round; stopping it drops the turn under way.
    core::Timer spinTimer_;
    core::TimePoint turnStart_;
};
