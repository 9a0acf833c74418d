// AccAnimation: builds the looping play-mode animation that stands in for a placed copy of the
// selected picture's own accessory (fireworks, a rainbow, a rising balloon, falling stars, hops,
// swings, pulses, hovers and flights). One object for the whole process (instance_ below).
//
// goAni reads g_selectedThemeNum and g_selectedPicNum and returns the animation as one node,
// scaled by g_phoneScale; the caller positions it on the accessory and adds it to the play
// layer, and the node's own motions start from there. Random values are drawn from the
// engine's random source once, while the node is built. Successive copies take successive
// image variants and orientations, and fireworks their tags, through the app's run counters
// (shell/RunCounters.h): the one object keeps nothing across goAni calls but the latest node.
#pragma once

#include "easel/sprite.h"
#include "easel/types.h"

class AccAnimation {
  public:
    // Firework sprites carry this tag plus the number of fireworks built so far.
    static constexpr int kFireworkTagBase = 100000;

    // The one object, which lives for the whole process.
    static AccAnimation* getInstance();

    // The animation of the selected picture's accessory placed at `point` (accessory-layer
    // coordinates, the same as the screen's); an empty node for a picture without one.
    easel::Ptr<easel::Sprite> goAni(easel::Vec2 point);

    // Fireworks built so far in this run of the app.
    [[nodiscard]] int fireworkCount() const;
    // The node built by the latest goAni; not owned.
    [[nodiscard]] easel::Sprite* currentNode() const { return currentNode_; }

  private:
    AccAnimation() = default;

    static AccAnimation instance_;
    easel::Sprite* currentNode_ = nullptr;
};
