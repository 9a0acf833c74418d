/*
 * Repeats a call followed by a wait, so the first call does not sit out the interval.
 */
#include "shell/TaggedLoop.h"

#include "easel/action.h"

namespace dabble {

void loopWithTag(easel::Node& node, int tag, double interval, std::function<void()> play) {
    // Stopped before the new loop starts: both carry this tag, so a later stop could hit the new
    // one.
    node.stopActionByTag(tag);
    easel::Ptr<easel::Action> loop = easel::RepeatForever::create(easel::Sequence::create({
        easel::CallFunc::create(std::move(play)),
        easel::DelayTime::create(interval),
    }));
    loop->setTag(tag);
    node.runAction(loop);
}

}  // namespace dabble
