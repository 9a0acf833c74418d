// The touch router: raw pointer events of a host in, the touch sets the director dispatches out.
//
// Every host (the desktop window, the headless script runner, the test harness) hands its
// pointer events here as (finger id, view point, phase). The router remembers, per finger that
// is down, where it began and where it was last, so each touch carries its previous and start
// locations. A set holds the one finger whose event it is.
//
// Rules: a move, end or cancel of a finger that is not down is dropped; a begin of a finger that
// is already down starts that finger afresh. Dispatch itself (which layers hear it, nothing while
// paused) is the director's.
#pragma once

#include <functional>
#include <map>
#include <optional>

#include "easel/scene.h"
#include "easel/types.h"

namespace easel {

class Director;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

struct PointerEvent {
    int id = 0;
    Vec2 view;  // frame pixels, origin top-left, y down
    TouchPhase phase = TouchPhase::Began;
};

class TouchRouter {
  public:
    using Sink = std::function<void(TouchPhase, const TouchSet&)>;

    // Hands every set to the director's matching handler.
    explicit TouchRouter(Director& director);
    // Hands every set to the sink instead (for a host that wants to look first, and for tests).
    explicit TouchRouter(Sink sink);

    // True when the event made a set; false when it was dropped.
    bool handle(const PointerEvent& event);
    bool down(int id, Vec2 view) { return handle({id, view, TouchPhase::Began}); }
    bool move(int id, Vec2 view) { return handle({id, view, TouchPhase::Moved}); }
    bool up(int id, Vec2 view) { return handle({id, view, TouchPhase::Ended}); }
    bool cancel(int id, Vec2 view) { return handle({id, view, TouchPhase::Cancelled}); }
    // Ends every finger still down as cancelled where it was last, as a phone does when the app
    // loses the screen; a finger that lifts afterwards is never heard of.
    void cancelAll();

    [[nodiscard]] bool isDown(int id) const { return fingers_.count(id) != 0; }
    // Where a finger that is down was last, in view coordinates.
    [[nodiscard]] std::optional<Vec2> lastLocation(int id) const;
    [[nodiscard]] size_t fingersDown() const { return fingers_.size(); }

  private:
    struct Finger {
        Vec2 start, last;
    };

    Sink sink_;
    std::map<int, Finger> fingers_;  // by id, in id order
};

}  // namespace easel
