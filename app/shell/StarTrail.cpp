#include "shell/StarTrail.h"

#include "easel/action.h"
#include "easel/context.h"
#include "shell/Sprites.h"

namespace dabble {

constexpr double kStarRise = 1.0;

void launchStar(easel::Node& holder, int n, std::function<void(easel::Node* star)> done) {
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
        easel::CallFunc::createWithNode(std::move(done)),
    }));
}

}  // namespace dabble
