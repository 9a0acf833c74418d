/*
 * Runs an endless action on one node that drops short-lived stars into another. Each round hands
 * the counter's value to the launch, which picks the image and tags the star with it. The star's
 * own action ends by removing it, so the trail keeps no list of stars.
 */
#include "shell/StarTrail.h"

#include "easel/action.h"
#include "easel/context.h"
#include "shell/Sprites.h"

namespace dabble {

namespace {

constexpr double kStarInterval = 0.07;
// Longer than the interval, so stars overlap: 1.0 / 0.07 gives about 14 in the air at once.
constexpr double kStarRise = 1.0;

void launchStar(easel::Node& holder, int n) {
    easel::Random& random = easel::ctx().random();
    easel::Ptr<easel::Sprite> star = makeSprite(n % 3 == 0 ? "star2.png" : "star1.png", {0, 0}, 1);
    holder.addChild(star, 1, n);

    const float x0 = float(random.next() % 120 + 20);
    star->setPosition(x0, 0);
    const float toX = x0 - 15 + float(random.next() % 30);
    const float toY = 70 + float(random.next() % 130);
    star->runAction(easel::Sequence::create({
        easel::Spawn::create({
            easel::MoveTo::create(kStarRise, {toX, toY}),
            easel::FadeOut::create(kStarRise),
        }),
        easel::CallFunc::createWithNode(
            [](easel::Node* self) { self->removeFromParent(easel::Cleanup::Yes); }),
    }));
}

}  // namespace

// The counter is captured by reference and must outlive the trail. The action owns a pointer to
// the holder, so a holder that was also the runner would keep itself alive through its own action.
void startStarTrail(easel::Node& runner, easel::Node& holder, int& counter) {
    runner.runAction(easel::RepeatForever::create(easel::Sequence::create({
        easel::DelayTime::create(kStarInterval),
        easel::CallFunc::create([holder = easel::Ptr<easel::Node>(&holder), &counter] {
            launchStar(*holder, counter++);
        }),
    })));
}

}  // namespace dabble
