#pragma once
// The view's sizes: the frame (device pixels), the design resolution the game lays out in, and the
// part of the design space that is visible. Hosts set the frame size; the game sets the design
// resolution; hosts map design units to pixels with designToFrame().
#include "engine/core/Geometry.h"

namespace engine {

enum class ResolutionPolicy {
    ExactFit,     // the design fills the frame, stretched on one axis
    NoBorder,     // uniform scale filling the frame; part of the design may be cut off
    ShowAll,      // uniform scale showing the whole design; borders where the aspect differs
    FixedHeight,  // design height kept, width widened or narrowed to the frame's aspect
    FixedWidth,   // design width kept, height grown or shrunk to the frame's aspect
};

// What the host reports the game is running on.
enum class TargetPlatform { Desktop, IPhone, IPad, Android };

class View {
  public:
    View();

    void setFrameSize(Size pixels);
    Size getFrameSize() const { return frame_; }

    void setDesignResolutionSize(Size design, ResolutionPolicy policy);
    // The design size after the policy (FixedWidth and FixedHeight adapt one side).
    Size getDesignResolutionSize() const { return design_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }

    Size getVisibleSize() const { return visibleSize_; }
    Vec2 getVisibleOrigin() const { return visibleOrigin_; }

    // Pixels per design unit.
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Where the design rectangle lands in the frame, in pixels (y up).
    Rect getViewport() const { return viewport_; }

    Vec2 designToFrame(Vec2 p) const;
    Vec2 frameToDesign(Vec2 p) const;

  private:
    void update();

    Size frame_{960, 640};
    Size requested_{960, 640};
    Size design_{960, 640};
    ResolutionPolicy policy_ = ResolutionPolicy::ExactFit;
    float scaleX_ = 1, scaleY_ = 1;
    Rect viewport_{0, 0, 960, 640};
    Size visibleSize_{960, 640};
    Vec2 visibleOrigin_;
};

}  // namespace engine
