// The colouring scene with the decoration images as well (large profile, c = s = 1):
//   placed stickers "acc<m>_1.png" 60 + 2m wide, 60 high; the picture's own "accSS0_4.png"
//   70 × 70; the bubbles "bubble<i>.png" 120 × 100 (also their menu icons);
//   the pop sheet "aniPop.plist" with frames "pop0.png" … "pop3.png", 40 × 40 each.
// Helpers touch the scene as a child does and read the two decoration layers.
#pragma once

#include <string>
#include <vector>

#include "ColouringFixture.h"

namespace dabble::test {

void addDecorationImages(TestImages& images);

class DecorationTest : public ColouringTest {
  protected:
    DecorationTest() { addDecorationImages(images()); }

    // A fresh scene past its opening move, in the given step with its menu raised.
    void startInStep(Step step, easel::Size frame = {720, 1280});
    // Chooses a step on either profile and waits for its menu to rise.
    void chooseStepOnProfile(Step step);

    // Decorations of a layer in tag order, read from the layer's children.
    struct Placed {
        std::string image;  // the texture the child shows
        easel::Vec2 position;
    };
    [[nodiscard]] static std::vector<Placed> placed(const easel::Node* layer);
    // Both invariants of a decoration layer: tags 0 … c − 1 at z 1, and name j is the image of
    // the child with tag j. Reports a failure and returns false when either is broken.
    static bool holdsInvariants(const easel::Node* layer, const DecorationList& list);

    // A drag of a placed decoration or of the side eraser handle: down, one move per point, up.
    void dragThrough(const std::vector<easel::Vec2>& points);
    // The side eraser handle's centre.
    [[nodiscard]] easel::Vec2 eraserHandle() { return scene().sideEraserBtn()->position(); }
};

}  // namespace dabble::test
