// The colouring scene, the hub of the app. The child works in six steps chosen on the menu bar at
// the bottom: colour reveal (three brushes that rub the white canvas away and show the picture's
// own colours), crayon (30 colours), twinkle (7 glitter colours), accessories, speech bubbles and
// the eraser. Every step but the eraser raises its own second-level menu above the bar. A side
// eraser at the left edge wipes whole bands; the top bar goes back, saves, plays the picture and
// shows a colour hint; a how-to overlay explains the controls.
//
// One class, its members spread over one source file per concern:
//   Layout.cpp         creation steps and everything that stands on the screen at the start
//   Palette.cpp        the two palettes, the six brush kinds and switching between steps
//   Effects.cpp        the opening move, the star trail, the colour hint, highlight fades
//   Strokes.cpp        painting strokes, sparkles and their baking, the side eraser, loop sounds
//   TouchDispatch.cpp  the hit tests and the order in which a touch reaches each control
//   Decorations.cpp    accessories and speech bubbles
//   Saving.cpp         the camera button: the two images, the store entry and the flash
//   Reopening.cpp      continuing a picture saved in the gallery
//   Undo.cpp           undo and redo of the visit's steps (the history itself is History.h)
//   PlayMode.cpp       the animated replay of the finished picture
//   Tutorials.cpp      the how-to overlay
//
// The scene's state is private: one small struct per concern, beside that concern's private
// helpers, read through the accessors at the end of each concern's public block. The paint canvas
// is a render texture of int(W) × int(H) pixels, tag 2, under the picture's white surround and
// outline; the scene keeps a non-owning handle to it besides the tag. Node pointers in the state
// do not own their nodes (the scene graph does), except the brush and the side eraser's band,
// which are stamped into the canvas and never added to the scene. All of it runs on the main
// thread.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "colouring/DecorationList.h"
#include "colouring/History.h"
#include "colouring/PictureSave.h"
#include "colouring/TwoFingerTap.h"
#include "easel/action.h"
#include "easel/audio.h"
#include "easel/finger_tracker.h"
#include "easel/render_texture.h"
#include "easel/scene.h"
#include "easel/sprite.h"
#include "easel/touch_router.h"
#include "shell/DecodeAhead.h"
#include "shell/DeviceProfile.h"
#include "shell/PendingWork.h"
#include "shell/ScreenLayer.h"
#include "shell/ScreenRequests.h"
#include "store/ArtworkStore.h"

class DrawingScene final : public dabble::ScreenLayer<DrawingScene>,
                           public dabble::AnswersUndoKeys,
                           public dabble::KeepsWorkOnClose,
                           public dabble::HoldsPendingWork {
  public:
    // A picture's full-screen colouring images (its colours, the white surround, the outline)
    // and the menus' eighty item images: the screen starts decoding them on the texture cache's
    // workers as it is built, and the tracing screen as soon as its box is won, so that the tap
    // that opens it builds without waiting for them.
    static std::vector<std::string> largeImages(int theme, int picture);

    // --- tags and fixed numbers other code finds the scene's parts by
    static constexpr int kColorLayerTag = 0;
    static constexpr int kCanvasTag = 2;
    static constexpr int kStepAreaTag = 100;   // + step: the menu bar's touch areas
    static constexpr int kStep2MenuTag = 200;  // + step: the second-level menus (not the eraser)
    static constexpr int kFocusMarkTag = 30;   // in the accessory strip: the focus mark, item 30
    static constexpr int kGlideTag = 527;      // a strip's flick glide
    static constexpr int kDrawingSoundTag = 3355;
    static constexpr int kEraseSoundTag = 3356;
    static constexpr int kPlayLayerTag = 8725;
    // The how-to page's demonstration sticker and its two bubbles.
    static constexpr int kDemoAccTag = 5689;
    static constexpr int kDemoBubble1Tag = 5690;
    static constexpr int kDemoBubble2Tag = 5691;
    static constexpr int kNoDraggedAcc = -3;
    static constexpr int kCrayonCount = 30;
    static constexpr int kTwinkleCount = 7;
    static constexpr int kAccCount = 31;  // 30 stickers and the picture's own accessory
    static constexpr int kBubbleCount = 3;
    static constexpr int kRevealBrushCount = 3;
    // Drawing order in the scene (higher on top, equal z in the order added).
    static constexpr int kWhiteSheetZ = -101;  // the white sheet under the canvas image in a save
    static constexpr int kBackZ = -100;        // doneBtn, the save's capture targets
    static constexpr int kCanvasZ = 0;         // the colour layer, then the canvas
    static constexpr int kHintZ = 89;          // colour hint, sparkles, the light effect
    static constexpr int kEffectZ = 90;        // white surround, pops, powder, eraser dust
    static constexpr int kLightBtnZ = 97;
    static constexpr int kOutlineZ = 98;     // outline, curtain
    static constexpr int kDecorationZ = 99;  // side eraser, accessory and bubble layers
    static constexpr int kMenuZ = 100;       // panel and second-level menus
    static constexpr int kBarZ = 110;        // top bar, menu bar
    static constexpr int kStepZ = 111;       // step areas, step highlight
    static constexpr int kHowToBtnZ = 116;
    static constexpr int kHowToLayerZ = 117;
    static constexpr int kPlayLayerZ = 119;
    static constexpr int kLiftedDecorationZ = 120;   // decorations over the play layer
    static constexpr int kFlashZ = 1000;             // the white flash after a save
    static constexpr float kMenuDownY = -30;         // y of a lowered second-level menu
    static constexpr double kMenuMoveSeconds = 0.2;  // a menu or the panel going up or down

    // --- the six steps, in the menu bar's order from the left
    enum class Step { Reveal, Crayon, Twinkle, Accessory, Bubble, Eraser };
    static constexpr int kStepCount = 6;
    static constexpr std::array<Step, kStepCount> kSteps{
        Step::Reveal, Step::Crayon, Step::Twinkle, Step::Accessory, Step::Bubble, Step::Eraser};
    // The tag of a step's touch area on the menu bar, and of its second-level menu.
    static constexpr int stepAreaTag(Step s) { return kStepAreaTag + int(s); }
    static constexpr int step2MenuTag(Step s) { return kStep2MenuTag + int(s); }

    DrawingScene() = default;

    [[nodiscard]] std::string describe() const override { return "DrawingScene"; }

    // --- creation (Layout.cpp)
    // The creation steps, in order: numbers, decoration lists, reopening, picture, pop effect,
    // sparkle layer, the delayed opening move, the decoration layers.
    void createScene();
    // The picture, the canvas, the brush, the top bar, the menu bar and the side eraser.
    void createFirst();
    // The six step areas and the second-level menus of every step but the eraser.
    void createMenuBar();

    // --- the picture and the top bar (Layout.cpp)
    // The paint canvas (tag 2), or null before createFirst made it.
    [[nodiscard]] easel::RenderTexture* canvas() const { return picture_.canvas; }
    [[nodiscard]] easel::Sprite* colorLayer() const { return picture_.colorLayer; }
    [[nodiscard]] easel::Sprite* colorHint() const { return picture_.colorHint; }
    [[nodiscard]] bool isLightOn() const { return picture_.isLightOn; }
    [[nodiscard]] easel::Sprite* backBtn() const { return topBar_.backBtn; }
    [[nodiscard]] easel::Sprite* cameraBtn() const { return topBar_.cameraBtn; }
    [[nodiscard]] easel::Sprite* playBtn() const { return topBar_.playBtn; }
    [[nodiscard]] easel::Sprite* howToBtn() const { return topBar_.howToBtn; }
    [[nodiscard]] easel::Sprite* lightBtn() const { return topBar_.lightBtn; }

    // --- palette and brushes (Palette.cpp)
    // Crayon colour k (0 … 29): remembered in g_selectedMenu1Num, tints the brush.
    void pickPaintColor(int k);
    // Twinkle colour k (0 … 6): the brush takes "circle_tw<k>.png" at a white tint, k is
    // remembered in g_selectedMenu2Num; returns the colour the sparkles are tinted with.
    easel::Color3B pickTwinkleColor(int k);
    // Tints the brush for a kind; 3, the only value the scene passes, means white.
    void setBrushColor(int kind);
    // Applies brush kind 0 … 5 (texture, whole-texture rectangle, opacity, blend, tint for 2 and
    // 4); any other value changes nothing.
    void changeBrush(int kind);
    // Lowers the current step's menu, raises newStep's (or lowers the panel for the eraser),
    // re-applies the remembered colour and picks the new step's brush. Does not change step().
    void changeStep2(Step newStep);
    // changeStep2, then newStep becomes the current step: the menu bar's choice of a step,
    // without the highlight and the sound of a touch.
    void switchStep(Step newStep);
    [[nodiscard]] Step step() const { return menus_.step; }
    [[nodiscard]] int revealBrush() const { return menus_.revealBrush; }
    // x of the step highlight over a step's area; y of the panel when raised.
    [[nodiscard]] int stepSelX(Step s) const { return menus_.stepSelX[size_t(s)]; }
    [[nodiscard]] int panelUpY() const { return menus_.panelUpY; }
    [[nodiscard]] easel::Sprite* depth2Panel() const { return menus_.depth2Panel; }
    [[nodiscard]] easel::Sprite* stepSel() const { return menus_.stepSel; }
    [[nodiscard]] easel::Sprite* colorStrip() const { return menus_.colorStrip; }
    [[nodiscard]] easel::Sprite* twinkleStrip() const { return menus_.twinkleStrip; }
    [[nodiscard]] easel::Sprite* accStrip() const { return menus_.accStrip; }
    // The highlights of the chosen item in each second-level menu.
    [[nodiscard]] easel::Sprite* revealSel() const { return menus_.revealSel; }
    [[nodiscard]] easel::Sprite* colorSel() const { return menus_.colorSel; }
    [[nodiscard]] easel::Sprite* twinkleSel() const { return menus_.twinkleSel; }
    [[nodiscard]] easel::Sprite* accSel() const { return menus_.accSel; }
    [[nodiscard]] easel::Sprite* bubbleSel() const { return menus_.bubbleSel; }

    // --- guide effects (Effects.cpp)
    // 0.5 s after creation: selects the reveal step and raises its menu.
    void firstMove();
    // 0.5 s after firstMove: the highlight over reveal brush 0 fades in.
    void firstMove2();
    // Starts the star trail on the step highlight: one star every 0.07 s (shell/StarTrail.h).
    void staring();
    // Toggles the colour hint over the canvas; on, it switches itself off 2.9 s later.
    void lightOn();
    // Opacity 0, then a fade to 255 over 0.3 s.
    void fadeIn(easel::Node* sprite);

    // --- strokes and eraser (Strokes.cpp)
    // Stroke start: the brush goes to p, lastPoint and curPoint follow it; nothing is stamped.
    void startStroke(easel::Vec2 p);
    // One move of a painting touch: a stamp per unit of distance from lastPoint towards p, each
    // turned 77° further, inside one begin/end of the canvas.
    void strokeTo(easel::Vec2 p);
    // Reveal brush 2: a puff of powder at p and one stamp of the powder brush.
    void puffPowder(easel::Vec2 p);
    // A sparkle of reveal brush 1 beside the brush, pulsing three times.
    void throwRevealSparkle();
    // A sparkle of the twinkle brush beside the brush, flickering three times.
    void throwTwinkleSparkle();
    // One move of the side eraser handle to the touch's height: a band across the canvas.
    void dragSideEraser(easel::Vec2 p);
    // Sweeps the decorations in the side eraser's band at height y, or beyond its ends.
    void eraserThing(int y);
    // Bakes the sparkles into the canvas as they look now, then removes them.
    void removeTwinkleSp();
    // The looping brush sounds: drawing every 0.9 s (tag 3355), erasing every 0.7 s (tag 3356).
    void loopDrawingSound();
    void playLoop();
    void loopEraseSound();
    void eraseLoop();
    [[nodiscard]] easel::Sprite* brush() const { return strokes_.brush.get(); }
    [[nodiscard]] easel::Vec2 lastPoint() const { return strokes_.lastPoint; }
    [[nodiscard]] int stampCount() const { return strokes_.stampCount; }
    [[nodiscard]] int sparkleCount() const { return strokes_.sparkleCount; }
    [[nodiscard]] easel::Sprite* sparkleLayer() const { return strokes_.sparkleLayer; }
    [[nodiscard]] easel::Sprite* doneBtn() const { return strokes_.doneBtn; }
    [[nodiscard]] easel::Sprite* eraserBar() const { return eraser_.band.get(); }
    [[nodiscard]] easel::Sprite* sideEraserBtn() const { return eraser_.handle; }
    [[nodiscard]] bool isEraserBarDrag() const { return eraser_.isDragged; }
    [[nodiscard]] int eraserBarMoves() const { return eraser_.moves; }
    [[nodiscard]] int eraserBarMinY() const { return eraser_.minY; }
    [[nodiscard]] int eraserBarMaxY() const { return eraser_.maxY; }

    // --- touches (TouchDispatch.cpp)
    void touchesBegan(const easel::TouchSet& touches) override;
    void touchesMoved(const easel::TouchSet& touches) override;
    void touchesEnded(const easel::TouchSet& touches) override;
    // The four hit tests: the node's box, edges inside, with its content size unscaled (…),
    // times c (…6), times s (…7), or, for an item of a second-level menu, times its parent's
    // scale around the item's position times s plus its parent's position (…2).
    [[nodiscard]] bool isTouchInside(const easel::Node* node, easel::Vec2 p) const;
    [[nodiscard]] bool isTouchInside2(const easel::Node* node, easel::Vec2 p) const;
    [[nodiscard]] bool isTouchInside6(const easel::Node* node, easel::Vec2 p) const;
    [[nodiscard]] bool isTouchInside7(const easel::Node* node, easel::Vec2 p) const;
    // The step's menu stood raised when the current touch began.
    [[nodiscard]] bool isMenuOpen() const { return touch_.isMenuOpen; }

    // --- decorations (Decorations.cpp)
    // Builds the five-frame pop animation and the sprite that shows it.
    void aniPop1();
    // p lies where a touch in the accessory or bubble step places a decoration.
    [[nodiscard]] bool isInPlacementArea(easel::Vec2 p) const;
    // p lies on the open picture: inside the side margins, below the top bar and above the menu
    // bar, or above the second-level menu when it stands raised.
    [[nodiscard]] bool isOnPicture(easel::Vec2 p, bool menuRaised) const;
    // Places the chosen accessory or speech bubble at p.
    void placeAcc(easel::Vec2 p);
    void placeBubble(easel::Vec2 p);
    // The pop-in of a freshly placed bubble; returns the scale it settles at.
    float bubbleAni(easel::Sprite* bubble);
    // The first placed accessory under p becomes draggedAcc; false when none is hit.
    bool selectAccForDrag(easel::Vec2 p);
    // Moves the dragged accessory to p; dragged off the picture area it is removed.
    void moveDraggedAcc(easel::Vec2 p);
    // The first placed bubble under p pops and is removed; false when none is hit.
    bool popBubbleAt(easel::Vec2 p);
    // Removes the decoration with this tag, renumbering the later ones, with its effect.
    void removeAcc(int tag);
    void removeBubble(int tag);
    // The pop animation (bubble removal) and the accessory burst at a point.
    void popping1(easel::Vec2 point);
    void poppingAcc1(easel::Vec2 point);
    // Moves a menu highlight over the chosen item (point.x, its own y) and fades it in.
    void selected2Depth(easel::Sprite* marker, easel::Vec2 point);
    // Collapses the current step's second-level menu and the panel (the argument is unused).
    void hideStep2(Step unused);
    // Image swaps and pops of the decorating tutorials.
    void changeAcc();
    void changeBubble1();
    void changeBubble2();
    void popBubble1();
    void popBubble2();
    // The accessory and the bubble the next placement uses (0 … 30 and 0 … 2), as their menus
    // choose them.
    void chooseAcc(int k) { decorations_.selectedAcc = k; }
    void chooseBubble(int k) { decorations_.selectedBubble = k; }
    [[nodiscard]] int selectedAcc() const { return decorations_.selectedAcc; }
    [[nodiscard]] int selectedBubble() const { return decorations_.selectedBubble; }
    // The tag of the accessory being dragged, kNoDraggedAcc for none.
    [[nodiscard]] int draggedAcc() const { return decorations_.draggedAcc; }
    // The placed accessories and bubbles. Changed through the non-const forms (as tests and
    // benches arrange a picture), they bypass the visit's history.
    [[nodiscard]] const dabble::DecorationList& accDecorations() const {
        return decorations_.accessories;
    }
    [[nodiscard]] const dabble::DecorationList& bubbleDecorations() const {
        return decorations_.bubbles;
    }
    [[nodiscard]] dabble::DecorationList& accDecorations() { return decorations_.accessories; }
    [[nodiscard]] dabble::DecorationList& bubbleDecorations() { return decorations_.bubbles; }
    // The lists' layers, the parents of the placed decorations.
    [[nodiscard]] easel::Sprite* accLayer() const { return decorations_.accessories.layer(); }
    [[nodiscard]] easel::Sprite* bubbleLayer() const { return decorations_.bubbles.layer(); }
    [[nodiscard]] easel::Sprite* popSprite() const { return decorations_.popSprite; }
    [[nodiscard]] easel::Sprite* accPopSprite() const { return decorations_.accPopSprite; }

    // --- saving (Saving.cpp)
    enum class Flash { No, Yes };
    // The camera button's save: both images captured as the screen stands, then encoded,
    // written and committed as one entry with its decorations (on a worker where the host
    // allows), then the flash (unless asked for none) once the commit has landed. Nothing is
    // stored and no flash runs when any step fails. Does nothing while a save is under way.
    // True when the entry was stored, or, on a worker, when the save began.
    bool takeScreenShot(Flash flash = Flash::Yes,
                        dabble::PictureSave::Where where = dabble::PictureSave::hostsChoice());
    [[nodiscard]] bool isSaving() const;
    // Makes the two targets the captures are drawn into once the screen has settled (creation);
    // a save before then makes them itself.
    void makeCaptureTargetsAhead();
    [[nodiscard]] bool hasCaptureTargets() const;
    // Waits for the save under way and delivers its outcome; true when it was stored.
    bool finishSave();
    // The canvas image: the white sheet, the colour layer and the paint flattened into the
    // scene's canvas capture.
    void takeScreenShot1();
    // The screen exactly as displayed, menus included, into the scene's screen capture.
    void captureScreen();
    // The new entry as the store takes it: theme, picture number and the placed decorations.
    [[nodiscard]] dabble::SaveRequest saveAcc() const;
    // The white flash after a save; isPictureFalse ends it.
    void flashEffect();
    void isPictureFalse();
    [[nodiscard]] bool isFlashing() const { return saving_.isFlashing; }
    // The white sheet under the canvas image: in the scene only while a save draws it.
    [[nodiscard]] easel::Sprite* whiteSheet() const { return saving_.whiteSheet; }

    // --- reopening (Reopening.cpp)
    // Reads the saved entry's picture number and gallery number (creation, before createFirst).
    void readReopenedEntry();
    // Draws the saved canvas image into the canvas, scaled from the profile it was saved on; a
    // missing or unreadable image leaves the canvas opaque white, as for a new picture (but
    // without the hint), and says so in the log.
    void restoreCanvas();
    // Rebuilds the saved accessories and bubbles (creation, last step), their positions mapped
    // like the canvas.
    void loadAccBubble();
    [[nodiscard]] int reopenedGalleryNum() const { return reopened_.galleryNum; }

    // --- undo and redo (Undo.cpp)
    // Undoes the newest step of this visit (a stroke, an erased band, a decoration placed, moved
    // or removed), or redoes the newest undone one. While a touch is under way the request waits
    // for its end; in play mode, in the how-to overlay and while leaving it is dropped.
    void undo() override;
    void redo() override;
    // The picture changed since the screen opened or last saved it: a step recorded, undone or
    // redone since then that did not come back to the saved state.
    [[nodiscard]] bool hasUnsavedChanges() const;
    // The app is closing: a changed picture is saved to its theme's gallery as the camera saves
    // it, without the flash, and the log says so in one line; an unchanged one saves nothing.
    void keepWorkOnClose() override;
    // A save under way is finished before the app goes to the background or the screen is left.
    void finishPendingWork() override;
    // Waits for the save under way to be done; update() delivers it on the next tick.
    bool awaitWorkUnderWay() override;
    void onExit() override;
    void update(float dt) override;
    // The visit's steps.
    [[nodiscard]] const dabble::PictureHistory& history() const { return undo_.history; }
    [[nodiscard]] dabble::PictureHistory& history() { return undo_.history; }

    // --- play mode (PlayMode.cpp)
    // Builds and starts the show over the picture.
    void playMode();
    // The touch-began rules while playing: the play-mode back and music buttons.
    void touchPlayMode(easel::Vec2 p);
    // Puts an animated node in place of each placed copy of the picture's own accessory.
    void accAnimate();
    // The two rising caption lines; the narration follows 0.5 s later.
    void textAni2();
    // Asks the host to read the picture's story aloud.
    void readText();
    // The picture's two sparkle effects.
    void tiara();
    [[nodiscard]] bool isPlayMode() const { return play_.isOn; }
    [[nodiscard]] bool isPlayMusicOn() const { return play_.isMusicOn; }
    [[nodiscard]] easel::Sprite* playLayer() const { return play_.layer; }
    [[nodiscard]] easel::Sprite* playBackBtn() const { return play_.backBtn; }
    [[nodiscard]] easel::Sprite* playMusicBtn() const { return play_.musicBtn; }

    // --- how-to overlay (Tutorials.cpp)
    // Opens the overlay: dimmer, ten wobbling marks, the blinking how-to button.
    void howToMode();
    // The touch-began rules while the overlay is open: closing, the marks and their pages.
    void touchHowTo(easel::Vec2 p);
    // The looping demonstrations of pages 5 and 6.
    void howToAcc();
    void howToBubble();
    [[nodiscard]] bool isHowToMode() const { return howTo_.isOpen; }
    [[nodiscard]] easel::Sprite* howToLayer() const { return howTo_.layer; }
    [[nodiscard]] easel::Sprite* howToPage() const { return howTo_.page; }
    [[nodiscard]] easel::SoundId narrationEffectId() const { return howTo_.narration; }

  private:
    // --- creation helpers (Layout.cpp)
    void setStartNumbers();
    void createPicture();
    void createCanvas();
    void createBrushes();
    void createTopBar();
    void createMenuSystem();
    void createItemHighlights();
    void createSideEraser();
    void createRevealMenu();
    void createStrip(easel::Sprite*& strip, int tag, float width, const char* itemImage,
                     int itemCount);
    void createAccStrip();
    void createBubbleMenu();
    // A sprite from an image, added to the scene at z; null never (a missing image gives an
    // empty sprite).
    easel::Sprite* addSprite(const std::string& image, easel::Vec2 position, float scale, int z,
                             easel::Vec2 anchor = {0.5f, 0.5f});

    // --- the picture and the top bar (Layout.cpp)
    struct PictureState {
        easel::Sprite* colorLayer = nullptr;     // the picture's colours under the canvas
        easel::RenderTexture* canvas = nullptr;  // the paint canvas, the child with tag 2
        easel::Sprite* colorHint = nullptr;  // the same colours over the canvas, shown by lightOn
        bool isLightOn = false;              // the colour hint is shown
    };
    struct TopBar {
        easel::Sprite* backBtn = nullptr;
        easel::Sprite* cameraBtn = nullptr;
        easel::Sprite* playBtn = nullptr;
        easel::Sprite* howToBtn = nullptr;
        easel::Sprite* lightBtn = nullptr;
    };
    PictureState picture_;
    TopBar topBar_;

    // --- palette and menus (Palette.cpp, built in Layout.cpp)
    struct MenuState {
        Step step = Step::Reveal;                // the step chosen on the menu bar
        int revealBrush = 0;                     // chosen reveal brush 0 … 2
        std::array<int, kStepCount> stepSelX{};  // x of the step highlight for each step
        int panelUpY = 0;                        // y of depth2Panel when raised
        easel::Sprite* depth2Panel = nullptr;    // panel behind the second-level menus
        easel::Sprite* stepSel = nullptr;        // highlight of the current step, trails stars
        easel::Sprite* colorStrip = nullptr;     // scrollable strips: crayon, twinkle, accessory
        easel::Sprite* twinkleStrip = nullptr;
        easel::Sprite* accStrip = nullptr;
        easel::Sprite* revealSel = nullptr;  // highlights of the chosen item in each menu
        easel::Sprite* colorSel = nullptr;
        easel::Sprite* twinkleSel = nullptr;
        easel::Sprite* accSel = nullptr;
        easel::Sprite* bubbleSel = nullptr;
    };
    MenuState menus_;
    // The y at which a second-level menu stands raised: 158, or int(s·120) on the small profile.
    [[nodiscard]] static float menuUpY();
    // The second-level menu of a step; null for the eraser, which has none.
    [[nodiscard]] easel::Node* step2Menu(Step forStep) const;
    // The reveal step is chosen with reveal brush k (1 throws sparkles, 2 puffs powder).
    [[nodiscard]] bool paintsWithRevealBrush(int k) const {
        return menus_.step == Step::Reveal && menus_.revealBrush == k;
    }

    // --- strokes and the side eraser (Strokes.cpp)
    struct StrokeState {
        easel::Ptr<easel::Sprite> brush;        // the stamp drawn into the canvas
        easel::Vec2 lastPoint, curPoint;        // last stamped point and current point of a stroke
        int stampCount = 0;                     // stamps since the last sparkle clean-up
        int sparkleCount = 0;                   // twinkle sparkles spawned
        easel::Sprite* sparkleLayer = nullptr;  // the sparkles of strokes until they are baked
        easel::Sprite* doneBtn = nullptr;       // hidden; carries the delayed sparkle clean-up
        easel::SoundId powderEffectId = 0;      // the last powder sound
    };
    struct SideEraserState {
        easel::Ptr<easel::Sprite> band;   // the band stamp (eraserBar)
        easel::Sprite* handle = nullptr;  // the handle (sideEraserBtn)
        bool isDragged = false;           // the current touch drags the handle
        int moves = 0;                    // moves in the current touch
        int minY = 0, maxY = 0;           // lowest and highest y of the handle
    };
    StrokeState strokes_;
    SideEraserState eraser_;

    // --- touches (TouchDispatch.cpp)
    // The touch under way: the scene follows one finger from its touch began to its end.
    struct TouchState {
        easel::FingerTracker finger;  // the finger whose touch the scene is following
        bool isMenuOpen = false;      // the step's menu stood raised when the touch began
        bool isStepTouch = false;     // the touch chose a step; the rest of it is ignored
        bool isCanvasTouch = false;   // the touch did not begin on the raised panel
        // The touch collapsed the raised menu: it paints at once, though the panel starts down
        // only a frame later.
        bool isCollapseTouch = false;
        int beganMs = 0;         // wall clock of the touch begin in ms, wrapping 32-bit
        easel::Vec2 beganPoint;  // touch point at touch begin
        int panelStartX = 0;     // x of the touched strip when the touch began on a raised strip
        int startX = 0;          // … and the touch x then
    };
    TouchState touch_;
    [[nodiscard]] bool isPanelRaised() const;
    [[nodiscard]] bool isRaised(const easel::Node* menu) const;
    // The scrolling strip of the crayon, twinkle or accessory step, or null.
    [[nodiscard]] easel::Sprite* stripOf(Step forStep) const;
    bool touchTopBar(easel::Vec2 p);
    bool touchDecorations(easel::Vec2 p);
    bool touchStepMenu(easel::Vec2 p);
    void touchRevealMenu(easel::Vec2 p);
    void noteMenuOpen(easel::Vec2 p);
    void touchBubbleMenu(easel::Vec2 p);
    void startBrushSound();
    bool tapStripItem(easel::Vec2 p);
    bool flickStrip(easel::Vec2 p);
    void bounceBackStrip();
    void endTouch();
    void leave();

    bool isLeaving = false;  // a scene change is under way

    // --- decorations (Decorations.cpp)
    struct DecorationState {
        // The placed accessories and bubbles with their image names; each list owns its layer.
        dabble::DecorationList accessories, bubbles;
        int selectedAcc = 0;     // chosen accessory 0 … 30
        int selectedBubble = 0;  // chosen bubble 0 … 2
        int draggedAcc = kNoDraggedAcc;
        easel::Ptr<easel::Action> popAnimate;   // the shared pop animation
        easel::Sprite* popSprite = nullptr;     // shows the pop animation
        easel::Sprite* accPopSprite = nullptr;  // the accessory removal burst
        // The scale each bubble placed settles at, for one that is undone while it pops in. A
        // bubble made where a released one stood takes over its entry as it is placed.
        std::unordered_map<const easel::Sprite*, float> settledScales;
    };
    DecorationState decorations_;
    // A new sprite of popSprite's texture on the how-to page at a point, running popAnimate.
    void popOnHowToPage(easel::Vec2 at);

    // --- saving (Saving.cpp)
    struct PendingSave {
        dabble::PictureSave save;
        Flash flash;
        uint64_t version;  // the history's version at the capture
    };
    struct SaveState {
        easel::Ptr<easel::RenderTexture> canvasCapture, screenCapture;  // kept for every save
        // After the captures it reads, so that it is finished (its worker done) before they go.
        std::optional<PendingSave> pending;
        easel::Sprite* whiteSheet = nullptr;  // under the canvas image while a save draws it
        bool isFlashing = false;              // a save flash is running
    };
    SaveState saving_;

    // --- reopening (Reopening.cpp)
    struct ReopenState {
        dabble::SavedPicture entry;  // the saved entry being continued, read at creation
        int galleryNum = 0;          // its gallery number
        // From the profile the reopened picture was saved on to this one; found from its canvas
        // image, the same on both when there is none.
        dabble::SavedPictureFrame frame;
    };
    ReopenState reopened_;

    // --- undo and redo (Undo.cpp)
    enum class HistoryRequest { Undo, Redo };
    // What undo goes back to at most: the picture as the screen opens.
    void startHistory();
    // Runs first in each touch callback: records a touch's step when its finger lifts, watches
    // for the two-finger tap and runs the requests that waited for the touch.
    void watchTouchesForHistory(const easel::TouchSet& touches, easel::TouchPhase phase);
    // The sparkles just baked belong to the newest step.
    void foldBakeIntoStep();
    void recordStep();
    // Runs the request now, or queues it for the end of the touch under way.
    void requestHistory(HistoryRequest request);
    void runHistoryRequests();
    void applyHistoryRequest(HistoryRequest request);
    [[nodiscard]] bool isTouchUnderWay() const;
    [[nodiscard]] dabble::DecorationSnapshot decorationSnapshot() const;
    void showDecorations(const dabble::DecorationSnapshot& decorations);

    struct UndoState {
        dabble::PictureHistory history;        // the visit's steps
        dabble::TwoFingerTap tap;              // the gesture that undoes
        std::vector<HistoryRequest> requests;  // waiting for the touch under way to end
        bool stepAwaitsTap = false;  // the touch's finger is up, the second finger of a tap is not
        uint64_t savedVersion = 0;   // history.version() when the picture was opened or last saved
    };
    UndoState undo_;

    // --- play mode (PlayMode.cpp)
    struct PlayState {
        bool isOn = false;               // play mode is running
        bool isMusicOn = false;          // its music is playing
        easel::Sprite* layer = nullptr;  // holds everything the show adds, while it runs
        easel::Sprite* backBtn = nullptr;
        easel::Sprite* musicBtn = nullptr;
        dabble::ImagesAhead backdropAhead;  // the show's backdrop, decoded before the tap
    };
    PlayState play_;
    static constexpr int kReadTextTag = 8726;  // the scene's pending narration request
    // The tags in accLayer of the placed copies of the picture's own accessory.
    [[nodiscard]] std::vector<int> ownAccessoryTags() const;
    // The play-mode back button: restores the scene as it was before playMode.
    void leavePlayMode();
    // The play-mode music button: pauses or resumes the music and shows which.
    void switchPlayMusic();

    // --- how-to overlay (Tutorials.cpp)
    struct HowToState {
        bool isOpen = false;             // the overlay is open
        easel::Sprite* layer = nullptr;  // holds the overlay while it is open
        easel::Sprite* page = nullptr;   // the page shown, parent of the demo sprites
        easel::SoundId narration = 0;    // the last narration
    };
    HowToState howTo_;
    // Shows page `mark` at its place and plays its narration; pages 5 and 6 start their demos.
    void showHowToPage(int mark);
};
