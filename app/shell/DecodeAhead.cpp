#include "shell/DecodeAhead.h"

#include "easel/action.h"
#include "easel/context.h"
#include "easel/texture.h"

namespace dabble {

void decodeAheadGradually(easel::Node& node, std::vector<std::string> images, double delay,
                          double gap) {
    std::vector<easel::Ptr<easel::Action>> steps{easel::DelayTime::create(delay)};
    for (std::string& image : images) {
        steps.push_back(easel::CallFunc::create(
            [image = std::move(image)] { easel::ctx().textures().decodeAhead({image}); }));
        steps.push_back(easel::DelayTime::create(gap));
    }
    node.runAction(easel::Sequence::create(std::move(steps)));
}

}  // namespace dabble
