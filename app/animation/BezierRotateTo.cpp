#include "animation/BezierRotateTo.h"

#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;

}  // namespace

easel::Ptr<BezierRotateTo> BezierRotateTo::create(double duration, easel::BezierConfig config) {
    return easel::make<BezierRotateTo>(duration, config);
}

void BezierRotateTo::update(float t) {
    const easel::Vec2 before = target_->position();
    BezierBy::update(t);
    const easel::Vec2 after = target_->position();
    // Screen y grows upwards while rotation turns clockwise: the negated y difference makes the
    // node's up axis follow the travel (right 90, down 180, left 270, up 0).
    const auto degrees =
        float(std::atan2(double(before.y) - double(after.y), double(after.x) - double(before.x)) *
              180 / kPi);
    target_->setRotation(degrees + 90);
}

easel::Ptr<easel::BezierBy> BezierRotateTo::reverse() const {
    const easel::BezierConfig& c = config_;
    return easel::BezierBy::create(duration_, {-c.endPosition, c.controlPoint2 - c.endPosition,
                                               c.controlPoint1 - c.endPosition});
}
