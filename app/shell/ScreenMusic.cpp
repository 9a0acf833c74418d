/*
 * Sets the music volume, then leaves the start of the music to a delayed action on the layer.
 */
#include "shell/ScreenMusic.h"

#include "easel/action.h"
#include "easel/context.h"

namespace dabble {

constexpr float kScreenMusicVolume = 0.2f;
constexpr double kScreenMusicDelay = 0.5;

void startMusicSoon(easel::Node& layer, std::function<void()> playBg) {
    easel::ctx().audio().setMusicVolume(kScreenMusicVolume);
    // The action has no tag and replaces nothing: two calls lead to two playBg calls.
    layer.runAction(easel::Sequence::create({
        easel::DelayTime::create(kScreenMusicDelay),
        easel::CallFunc::create(std::move(playBg)),
    }));
}

}  // namespace dabble
