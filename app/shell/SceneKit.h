// Small pieces every screen builds with: the scene that holds a screen's layer, sprites placed
// in one call, the invisible touch areas cut from "redRectangle.png", names in the current
// language, the selected picture's image names and the 0.5 s fade between screens.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "easel/finger_tracker.h"
#include "easel/scene.h"
#include "easel/sprite.h"

namespace dabble {

// A new scene holding the layer; null when the layer could not be made.
template <class ScreenLayer>
easel::Ptr<easel::Scene> sceneHolding(easel::Ptr<ScreenLayer> layer) {
    if (!layer) return nullptr;
    easel::Ptr<easel::Scene> scene = easel::Scene::create();
    scene->addChild(layer);
    return scene;
}

easel::Ptr<easel::Sprite> makeSprite(const std::string& image, easel::Vec2 position, float scale,
                                     easel::Vec2 anchor = {0.5f, 0.5f});
// The image invisible touch areas are cut from.
inline constexpr const char* kHitAreaImage = "redRectangle.png";

// An invisible touch area: the rectangle cut from "redRectangle.png", opacity 0.
easel::Ptr<easel::Sprite> makeHitArea(easel::Rect rect, easel::Vec2 position, float scale,
                                      easel::Vec2 anchor = {0.5f, 0.5f});

// "x.png" in Korean, "x_en.png" in English (currentLanguage()).
std::string localised(const std::string& name);

// One image of a picture: "<theme>_<picture>_<layer>.png" ("0_3_outline.png").
std::string pictureImage(int theme, int picture, const char* layer);
// The same of the selected picture (g_selectedThemeNum, g_selectedPicNum).
std::string selectedPictureImage(const char* layer);

// The scene position of the one touch of a set that a screen answers: the first touch, or the
// tracked finger's when the screen tracks one and it is in the set.
easel::Vec2 touchPoint(const easel::TouchSet& touches);
easel::Vec2 touchPoint(const easel::TouchSet& touches, const easel::FingerTracker& tracker);

// The title-screen way of starting a screen's music: the music volume set to 0.2 at once, and
// playBg called on the layer 0.5 s later (the layer's own action, so it stops with the layer).
void startMusicSoon(easel::Node& layer, std::function<void()> playBg);

// Starts decoding the images on the texture cache's workers after `delay` seconds, one every
// `gap` seconds (the node's action). Each file is read on the main thread, and reading a screen's
// worth of large images at once would hold one tick for tens of milliseconds; and the workers
// decode in turn, so a long queue of images for later would hold up a screen that asks for its
// own images now.
void decodeAheadGradually(easel::Node& node, std::vector<std::string> images, double delay,
                          double gap);

// Replaces the running scene through the 0.5 s fade; nothing when next is null.
void fadeTo(easel::Ptr<easel::Scene> next);

// Calls play on the node's next tick and then every interval seconds, as the action with this
// tag, until the node stops it. A loop already running under the tag is stopped first, so a
// sound never loops twice beside itself.
void loopWithTag(easel::Node& node, int tag, double interval, std::function<void()> play);

// One star of a trail, numbered n: "star2.png" for every third number from 0, "star1.png"
// otherwise. It is added to the holder with z 1 and tag n at a random x from 20 to 139 on the
// holder's bottom edge, rises to 70 … 199 drifting −15 … 14 sideways while it fades out over
// 1 s, and is then handed to done, which removes it.
void launchStar(easel::Node& holder, int n, std::function<void(easel::Node* star)> done);

}  // namespace dabble
