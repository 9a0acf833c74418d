// The line tracing scene: the chosen picture's outline lies under an opaque white cover that the
// child rubs away with a finger. A faint guide copy of the outline sits on top and the light
// button switches it on and off. At every touch end the scene measures the cleared share of the
// cover; once it passes a quarter, the reward box at the bottom opens and sends up stars, and
// touching the open box goes on to colouring. A how-to overlay explains the screen.
//
// The cover is a render texture of int(W) × int(H) pixels (tag 1) into which the brush is stamped
// with the eraser blend, one stamp per point of finger travel. A stroke belongs to the finger
// that began it: other fingers may press the buttons meanwhile, but neither move nor end it.
#pragma once

#include <string>
#include <vector>

#include "easel/audio.h"
#include "easel/finger_tracker.h"
#include "easel/render_texture.h"
#include "easel/scene.h"
#include "easel/sprite.h"
#include "shell/DecodeAhead.h"
#include "shell/HitTest.h"
#include "shell/ScreenLayer.h"
#include "shell/Screens.h"

class DrawingLineScene final : public dabble::ScreenLayer<DrawingLineScene> {
  public:
    static constexpr int kCanvasTag = 1;
    static constexpr int kDrawingSoundTag = 3355;  // the repeating drawing-sound action
    static constexpr int kHowToMarkCount = 3;
    // A stroke is done when more than this share (percent) of the cover is clear.
    static constexpr float kDoneThreshold = 25;

    // A picture's full-screen tracing images (its outline, the cover's): the screen starts
    // decoding them on the texture cache's workers as it is built, and the picture list for the
    // picture it shows.
    static std::vector<std::string> largeImages(int theme, int picture);

    [[nodiscard]] std::string describe() const override { return "DrawingLineScene"; }

    void touchesBegan(const easel::TouchSet& touches) override;
    void touchesMoved(const easel::TouchSet& touches) override;
    void touchesEnded(const easel::TouchSet& touches) override;
    // Gives up the colouring screen's images decoded ahead if it was not opened.
    void onExit() override;

    // The share of the canvas that is fully clear (alpha exactly 0), in percent 0 … 100, over all
    // of its pixels (int(W) × int(H), the design size); −1 for a canvas without pixels. Counts in
    // place on the canvas's own pixels; nothing is copied and the canvas is not changed.
    [[nodiscard]] static float getPercentageTransparent(easel::RenderTexture& canvas);

    // Plays "motion_color_show.mp3" as the shutter opens.
    void soundShowLine();
    // Toggles the guide: odd toggles switch it on, even ones off.
    void onOffLight();
    // Plays "motion_draw_line.mp3" once.
    void playLoop();
    // Replays the drawing sound every 0.9 s until the touch ends (action tag 3355 on the layer).
    void loopDrawingSound();
    // Opens the how-to overlay: a veil, three wobbling marks and the blinking how-to button.
    void howToMode();
    // The reward: the box opens, flashes and starts the stars.
    void openBox();
    // Sends up one star every 0.07 s from the glow in the open box (shell/StarTrail.h).
    void staring();

    // --- state a caller may look at
    [[nodiscard]] easel::RenderTexture* canvas() const { return canvas_; }
    [[nodiscard]] int lightCount() const { return lightCount_; }
    [[nodiscard]] bool isDone() const { return isDone_; }
    [[nodiscard]] bool isHowToMode() const { return isHowToMode_; }
    [[nodiscard]] easel::Vec2 lastPoint() const { return lastPoint_; }
    [[nodiscard]] easel::Sprite* backBtn() const { return backBtn_; }
    [[nodiscard]] easel::Sprite* howToBtn() const { return howToBtn_; }
    [[nodiscard]] easel::Sprite* lightBtn() const { return lightBtn_; }
    [[nodiscard]] easel::Sprite* rewardBox() const { return rewardBox_; }
    [[nodiscard]] easel::Sprite* outlineGuide() const { return outlineGuide_; }
    [[nodiscard]] easel::Sprite* dimCover() const { return dimCover_; }
    [[nodiscard]] easel::Sprite* brush() const { return brush_.get(); }
    [[nodiscard]] easel::Node* howToLayer() const { return howToLayer_; }
    [[nodiscard]] easel::Sprite* howToText() const { return howToText_; }
    [[nodiscard]] easel::Sprite* starHolder() const { return starHolder_; }

    DrawingLineScene() = default;

  private:
    friend ScreenLayer;

    // --- creation, in order
    void createScene();
    void createButtons();
    void createBox();
    void createCover();
    void startShutter(easel::Sprite* shutter);

    // --- touches
    // The touch lies in the node's box: unscaled content size around its own position.
    [[nodiscard]] bool isTouchInside(const easel::Node* node, easel::Vec2 p) const {
        return dabble::isHit(node, dabble::kHitContent, p);
    }
    void touchHowTo(easel::Vec2 p);
    void showHowToLine(int mark);
    void startStroke(easel::Vec2 p);
    void stampTo(easel::Vec2 p);
    // Turns the brush as that many stamps would, without drawing them.
    void turnBrush(long long stamps);
    void rewardIfDone();

    // --- reactions
    void leaveTo(dabble::Screen next);

    // --- flags and numbers
    int lightCount_ = 0;                  // light toggles so far; odd means the guide is on
    bool isDone_ = false;                 // the cover is cleared enough and the box has opened
    dabble::ImagesAhead colouringAhead_;  // the colouring screen's, once the box is won
    bool isHowToMode_ = false;
    bool isLeaving_ = false;            // a scene change is under way
    easel::SoundId lastEffectId_ = 0;   // the last how-to narration
    easel::Vec2 lastPoint_, curPoint_;  // previous and current point of the stroke
    // The finger whose moves stamp: it began outside every overlay; none between strokes.
    easel::FingerTracker stroke_;

    // --- nodes (owned by the scene graph, except the brush)
    easel::RenderTexture* canvas_ = nullptr;  // the cover, tag 1
    easel::Sprite* backBtn_ = nullptr;
    easel::Sprite* howToBtn_ = nullptr;
    easel::Sprite* lightBtn_ = nullptr;
    easel::Sprite* rewardBox_ = nullptr;
    easel::Sprite* outlineGuide_ = nullptr;
    easel::Sprite* dimCover_ = nullptr;  // black veil over the cover while the guide is off
    easel::Node* howToLayer_ = nullptr;
    easel::Sprite* howToText_ = nullptr;   // the explanation picture of the how-to overlay
    easel::Sprite* starHolder_ = nullptr;  // the glow in the open box the stars rise from
    // Stamped into the canvas, never placed in the scene graph.
    easel::Ptr<easel::Sprite> brush_;
};
