/*
 * Builds endless actions from short steps: swingForever and fadeForever only choose their steps
 * and hand them to loopForever, which chains and repeats them.
 */
#include "animation/Loops.h"

namespace dabble {

namespace {

constexpr float kSwingEaseRate = 1.5f;

}  // namespace

easel::Ptr<easel::Action> loopForever(std::vector<easel::Ptr<easel::Action>> steps) {
    return easel::RepeatForever::create(easel::Sequence::create(std::move(steps)));
}

easel::Ptr<easel::Action> swingForever(double seconds, float degrees) {
    using easel::RotateTo;
    // With 20 degrees the targets run 20, 0, -20, 0. Ending on 0 lets the next round start without
    // a jump, and one round lasts four times the given seconds.
    return loopForever({
        easel::EaseOut(RotateTo::create(seconds, degrees), kSwingEaseRate),
        easel::EaseIn(RotateTo::create(seconds, 0), kSwingEaseRate),
        easel::EaseOut(RotateTo::create(seconds, -degrees), kSwingEaseRate),
        easel::EaseIn(RotateTo::create(seconds, 0), kSwingEaseRate),
    });
}

easel::Ptr<easel::Action> fadeForever(double firstSeconds, uint8_t first, double secondSeconds,
                                      uint8_t second) {
    return loopForever(
        {easel::FadeTo::create(firstSeconds, first), easel::FadeTo::create(secondSeconds, second)});
}

}  // namespace dabble
