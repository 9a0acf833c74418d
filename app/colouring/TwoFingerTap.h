// TwoFingerTap: recognises the tap of two fingers together, the drawing apps' gesture for undo.
//
// Both fingers go down and come up again within kMaxSeconds of the first going down, neither
// straying kMaxTravel view pixels or more from where it went down, and both went down where the
// screen allows the gesture. A third finger, a slow or travelling finger, or a finger going down
// elsewhere spoils the gesture until every finger is up again. It only watches: the touches go
// on to the screen as they would without it.
#pragma once

#include "easel/scene.h"

namespace dabble {

class TwoFingerTap {
  public:
    static constexpr double kMaxSeconds = 0.3;
    static constexpr float kMaxTravel = 10;

    // allowed: the fingers in the set went down where the gesture may start.
    void began(const easel::TouchSet& touches, double now, bool allowed);
    void moved(const easel::TouchSet& touches);
    // True when this lift completes a two-finger tap.
    bool ended(const easel::TouchSet& touches, double now);

    // Two fingers went down together and may still complete the tap.
    [[nodiscard]] bool mayComplete(double now) const;
    // Stops watching the fingers down now: they can no longer make the gesture.
    void spoil() { spoiled_ = fingersDown_ > 0; }

  private:
    int fingersDown_ = 0;
    int fingersUp_ = 0;  // of the two, once both went down
    int fingersSeen_ = 0;
    double firstDownAt_ = 0;
    bool spoiled_ = false;
    void reset();
};

}  // namespace dabble
