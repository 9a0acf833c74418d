// The demo script. View pixels at 720 × 1280 (y down); the screens lay out in design points with
// y up, so a control at design (x, y) is tapped at (x, 1280 - y).
#include "DemoScript.h"

namespace dabble::player {

namespace {

constexpr std::string_view kDemo = R"(# Dabble demo
# The splash: launch picture, then the logo; the menu follows at 2.4 s through a 0.5 s fade.
wait 0.5
shot 01-splash.png
wait 1.2
shot 02-splash-logo.png
wait 1.8
shot 03-menu.png
# The language button switches the menu to the other language and back.
tap 602 1160
wait 1.2
shot 04-menu-other-language.png
# The information screen opens with its narration and closes by its corner.
tap 70 70
wait 0.8
shot 05-information.png
tap 632 344
wait 0.5
tap 602 1160
wait 1.2
shot 06-menu.png
# The gallery button leads to the gallery's first screen; its home button comes back.
tap 360 1148
wait 1.6
shot 07-gallery.png
tap 70 70
wait 1.2
# The dancing theme opens the picture list.
tap 206 884
wait 1.6
shot 08-picture-list.png
# A swipe to the left shows the next picture.
drag 560 670 200 670 0.3
wait 0.6
shot 09-next-picture.png
# The drawer slides up with the thumbnails and closes by its handle.
tap 360 1200
wait 0.6
shot 10-drawer.png
tap 360 99
wait 0.6
# Touching the large picture chooses it: the line tracing starts.
tap 360 670
wait 1.6
shot 11-tracing.png
wait 3.0
shot 12-tracing-guide.png
# Rubbing the cover away, row by row, until the reward box opens.
drag 24 240 696 240 0.4
drag 696 268 24 268 0.4
drag 24 296 696 296 0.4
drag 696 324 24 324 0.4
drag 24 352 696 352 0.4
drag 696 380 24 380 0.4
drag 24 408 696 408 0.4
drag 696 436 24 436 0.4
drag 24 464 696 464 0.4
drag 696 492 24 492 0.4
drag 24 520 696 520 0.4
drag 696 548 24 548 0.4
drag 24 576 696 576 0.4
drag 696 604 24 604 0.4
drag 24 632 696 632 0.4
drag 696 660 24 660 0.4
drag 24 688 696 688 0.4
drag 696 716 24 716 0.4
wait 1.5
shot 13-box-open.png
# Touching the open box goes on to colouring.
tap 360 1110
wait 1.6
shot 14-after-the-box.png
)";

}  // namespace

std::string_view demoScript() {
    return kDemo;
}

}  // namespace dabble::player
