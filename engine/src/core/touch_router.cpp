#include "easel/touch_router.h"

#include "easel/director.h"

#include <cmath>

namespace easel {

namespace {

// The director's handler of each phase, in the order of TouchPhase.
constexpr void (Director::*kHandlers[])(const TouchSet&) = {
    &Director::handleTouchesBegan,
    &Director::handleTouchesMoved,
    &Director::handleTouchesEnded,
    &Director::handleTouchesCancelled,
};

}  // namespace

TouchRouter::TouchRouter(Director& director)
    : sink_([&director](TouchPhase phase, const TouchSet& touches) {
          (director.*kHandlers[int(phase)])(touches);
      }) {}

TouchRouter::TouchRouter(Sink sink) : sink_(std::move(sink)) {}

bool TouchRouter::handle(const PointerEvent& event) {
    // A point no screen has is dropped before it becomes any finger's last location.
    if (!std::isfinite(event.view.x) || !std::isfinite(event.view.y)) return false;
    if (event.phase == TouchPhase::Began) fingers_[event.id] = {event.view, event.view};
    const auto it = fingers_.find(event.id);
    if (it == fingers_.end()) return false;
    const TouchSet touches{Touch(event.id, event.view, it->second.last, it->second.start)};
    it->second.last = event.view;
    const bool lifted = event.phase == TouchPhase::Ended || event.phase == TouchPhase::Cancelled;
    if (lifted) fingers_.erase(it);
    // The finger is forgotten before the set goes out, so a handler that asks sees it lifted.
    sink_(event.phase, touches);
    return true;
}

void TouchRouter::cancelAll() {
    std::map<int, Finger> fingers;
    fingers.swap(fingers_);
    for (const auto& [id, finger] : fingers)
        sink_(TouchPhase::Cancelled, {Touch(id, finger.last, finger.last, finger.start)});
}

std::optional<Vec2> TouchRouter::lastLocation(int id) const {
    const auto it = fingers_.find(id);
    if (it == fingers_.end()) return std::nullopt;
    return it->second.last;
}

}  // namespace easel
