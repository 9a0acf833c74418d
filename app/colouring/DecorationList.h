// DecorationList: the placed accessories or the placed speech bubbles of the colouring scene.
//
// One list owns one decoration layer (an empty node at the origin that the scene adds at z 99)
// and keeps two promises after every operation:
//   1. the layer's children carry the tags 0 … count − 1 without gaps, each at z 1, in the order
//      they were placed among those still present;
//   2. name(j) is the placed image name of the child with tag j.
// The layer itself stays at the origin with default scale and rotation, so a decoration's
// position is its position on screen, the one saving stores.
//
// Every change goes through place, removeAt or sweepBand; the colouring scene, saving,
// reopening and play mode all read and change decorations through this type alone.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "easel/sprite.h"
#include "shell/HitTest.h"

namespace dabble {

class DecorationList {
  public:
    // A list with its own empty layer at (0, 0). Not copyable: a copy would share the layer
    // while keeping its own tags and names.
    DecorationList();
    DecorationList(const DecorationList&) = delete;
    DecorationList& operator=(const DecorationList&) = delete;

    // The layer the decorations are children of; the scene adds it to itself.
    [[nodiscard]] easel::Sprite* layer() const { return layer_.get(); }

    [[nodiscard]] int count() const { return static_cast<int>(sprites_.size()); }
    [[nodiscard]] bool isEmpty() const { return sprites_.empty(); }
    // The decoration with this tag; null for a tag outside 0 … count − 1.
    [[nodiscard]] easel::Sprite* at(int tag) const;
    // Placed image names; element j names the decoration with tag j.
    [[nodiscard]] const std::vector<std::string>& names() const { return names_; }
    [[nodiscard]] const std::string& name(int tag) const { return names_.at(tag); }

    // Adds the sprite to the layer with z 1 and the next tag (count before the call), and
    // appends its name; returns that tag.
    int place(easel::Ptr<easel::Sprite> sprite, std::string name);

    // Removes the decoration with this tag: its name goes, the sprite leaves the layer and is
    // released, and every later decoration moves one tag down. Returns the position it had, or
    // nothing for a tag outside 0 … count − 1.
    std::optional<easel::Vec2> removeAt(int tag);

    // The lowest tag whose box by the hit rule holds p, edges inside; nothing when none does.
    // Accessories are hit by kHitCircleScaled, bubbles by kHitPhoneScaled.
    [[nodiscard]] std::optional<int> findAt(easel::Vec2 p, HitRule rule) const;

    // The side eraser's sweep at height y. Looking at tags in increasing order, a decoration is
    // swept when its y lies strictly within 30 of y, or when y and its y are both above maxY,
    // or both below minY. A swept decoration is shifted 10 to the right and made transparent
    // before it is removed, and the scan goes on with the next tag, so the decoration that
    // moved into the swept one's tag waits for the next sweep. Returns the positions (after
    // the shift) of the swept decorations in the order they went.
    std::vector<easel::Vec2> sweepBand(int y, int minY, int maxY);

    // Removes every decoration.
    void clear();

  private:
    easel::Ptr<easel::Sprite> layer_;
    std::vector<easel::Ptr<easel::Sprite>> sprites_;  // element j: the child with tag j
    std::vector<std::string> names_;                  // element j: its placed image name
};

}  // namespace dabble
