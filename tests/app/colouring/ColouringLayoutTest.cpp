// What stands on the colouring screen when it opens, on both profiles.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <ostream>
#include <string>

#include "ColouringFixture.h"
#include "easel/render_texture.h"
#include "shell/Globals.h"

namespace {

using dabble::test::ColouringTest;
using dabble::test::textureName;
using easel::Node;
using easel::Vec2;

// One screen to run the layout tests on; the tests tell the two apart by the frame width of 480.
struct Profile {
    const char* name;
    easel::Size frame;
};
// GoogleTest finds this by overload lookup and prints the profile's name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const Profile& profile, std::ostream* out) {
    *out << profile.name;
}
const Profile kLarge{"large", {720, 1280}};
const Profile kSmall{"small", {480, 800}};

// A node of the scene, where it stands on each profile, and how it is drawn.
struct Placement {
    // Names the row in failure messages through SCOPED_TRACE.
    const char* what;
    // A lookup instead of a pointer, because the table is built before any scene exists and each
    // test makes its own.
    std::function<Node*(DrawingScene&)> node;
    Vec2 large, small;
    Vec2 anchor;
    float largeScale, smallScale;
    int z;
};

// Finds nodes that the scene offers no accessor for. It searches direct children only and returns
// the first match, or null if there is none, so an image used by several children would need
// another way to be found.
Node* byTexture(DrawingScene& scene, const std::string& image) {
    for (const auto& child : scene.children())
        if (textureName(child.get()) == image) return child.get();
    return nullptr;
}

// s = 0.667, c = 0.6, sw = 0.625 on the small profile (480 × 800, pictures 28 lower).
const Placement kPlacements[] = {
    {"colour layer",
     [](DrawingScene& d) { return d.colorLayer(); },
     {360, 640},
     {240, 372},
     {0.5f, 0.5f},
     1,
     0.667f,
     0},
    {"canvas",
     [](DrawingScene& d) { return d.childByTag(2); },
     {360, 640},
     {240, 400},
     {0, 0},
     1,
     1,
     0},
    {"how-to button",
     [](DrawingScene& d) { return d.howToBtn(); },
     {198, 1210},
     {132.066f, 753.31f},
     {0.5f, 0.5f},
     1,
     0.6f,
     116},
    {"back button",
     [](DrawingScene& d) { return d.backBtn(); },
     {70, 1210},
     {46.69f, 753.31f},
     {0.5f, 0.5f},
     1,
     0.6f,
     110},
    {"camera button",
     [](DrawingScene& d) { return d.cameraBtn(); },
     {522, 1210},
     {347.934f, 753.31f},
     {0.5f, 0.5f},
     1,
     0.6f,
     110},
    {"play button",
     [](DrawingScene& d) { return d.playBtn(); },
     {657, 1210},
     {437.979f, 753.31f},
     {0.5f, 0.5f},
     1,
     0.6f,
     110},
    {"white surround",
     [](DrawingScene& d) { return byTexture(d, "0_4_white_bg.png"); },
     {360, 640},
     {240, 372},
     {0.5f, 0.5f},
     1,
     0.667f,
     90},
    {"outline",
     [](DrawingScene& d) { return byTexture(d, "0_4_outline.png"); },
     {360, 640},
     {240, 372},
     {0.5f, 0.5f},
     1,
     0.667f,
     98},
    {"curtain",
     [](DrawingScene& d) { return byTexture(d, "curtain1.png"); },
     {360, 1280},
     {240, 800},
     {0.5f, 1},
     1,
     0.667f,
     98},
    {"menu bar, 25 lower on the small profile",
     [](DrawingScene& d) { return byTexture(d, "depth1Menu.png"); },
     {360, 0},
     {240, -25},
     {0.5f, 0},
     1,
     0.667f,
     110},
    {"step highlight",
     [](DrawingScene& d) { return d.stepSel(); },
     {68, 0},
     {45.356f, 0},
     {0.5f, 0},
     1,
     0.667f,
     111},
    {"panel, where a lowered one stands on both profiles",
     [](DrawingScene& d) { return d.depth2Panel(); },
     {360, -30},
     {240, -30},
     {0.5f, 0},
     1,
     0.667f,
     100},
    {"light button",
     [](DrawingScene& d) { return d.lightBtn(); },
     {360, 1280},
     {240, 800},
     {0.5f, 1},
     1,
     0.667f,
     97},
    {"side eraser track, 50 lower",
     [](DrawingScene& d) { return byTexture(d, "sideEraserBar.png"); },
     {30, 719},
     {20.01f, 429.573f},
     {0.5f, 0.5f},
     1,
     0.667f,
     99},
    {"side eraser handle, 25 lower",
     [](DrawingScene& d) { return d.sideEraserBtn(); },
     {31, 1057},
     {20.677f, 680.019f},
     {0.5f, 0.5f},
     1,
     0.667f,
     99},
    {"colour hint",
     [](DrawingScene& d) { return d.colorHint(); },
     {360, 640},
     {240, 372},
     {0.5f, 0.5f},
     1,
     0.667f,
     89},
    {"accessory burst, parked",
     [](DrawingScene& d) { return d.accPopSprite(); },
     {-800, -900},
     {-800, -900},
     {0.5f, 0.5f},
     1,
     1,
     90},
    {"reveal menu",
     [](DrawingScene& d) { return d.childByTag(200); },
     {0, -30},
     {0, -30},
     {0.5f, 0.5f},
     1,
     0.667f,
     100},
    {"crayon strip",
     [](DrawingScene& d) { return d.colorStrip(); },
     {0, -30},
     {0, -30},
     {0, 0},
     1,
     0.667f,
     100},
    {"bubble menu",
     [](DrawingScene& d) { return d.childByTag(204); },
     {0, -30},
     {0, -30},
     {0.5f, 0.5f},
     1,
     0.667f,
     100},
    {"sparkle layer",
     [](DrawingScene& d) { return d.sparkleLayer(); },
     {0, 0},
     {0, 0},
     {0.5f, 0.5f},
     1,
     1,
     89},
    {"done button",
     [](DrawingScene& d) { return d.doneBtn(); },
     {0, 0},
     {0, 0},
     {0.5f, 0.5f},
     1,
     1,
     -100},
};

// Joins the fixture's scene helpers with GetParam(), so that each TEST_P here runs once for each
// profile.
class ColouringLayout : public ColouringTest, public ::testing::WithParamInterface<Profile> {};

TEST_P(ColouringLayout, NodesStandWhereTheProfilePutsThem) {
    const Profile& profile = GetParam();
    start(profile.frame);
    const bool small = profile.frame.width == 480;
    for (const Placement& row : kPlacements) {
        SCOPED_TRACE(row.what);
        Node* node = row.node(scene());
        // Ends the test at the first missing node, since the checks below dereference it.
        ASSERT_NE(node, nullptr);
        const Vec2 at = small ? row.small : row.large;
        // The small positions are float products, such as 198 × 0.667 = 132.066 for the how-to
        // button, so an exact comparison could fail on rounding.
        EXPECT_NEAR(node->x(), at.x, 0.01f);
        EXPECT_NEAR(node->y(), at.y, 0.01f);
        EXPECT_EQ(node->anchorPoint(), row.anchor);
        EXPECT_NEAR(node->scale(), small ? row.smallScale : row.largeScale, 1e-4f);
        EXPECT_EQ(node->zOrder(), row.z);
    }
    auto* canvas = scene().canvas();
    ASSERT_NE(canvas, nullptr);
    // The accessor and tag 2 must lead to the same node, because the table above finds the canvas
    // by its tag.
    EXPECT_EQ(canvas, scene().childByTag(2));
    // The canvas has one pixel for each frame pixel and is not scaled, unlike the picture layers,
    // which are drawn at 0.667 on the small profile.
    EXPECT_EQ(canvas->pixelWidth(), int(profile.frame.width));
    EXPECT_EQ(canvas->pixelHeight(), int(profile.frame.height));
    // A new picture starts on opaque white, not on a transparent canvas.
    EXPECT_EQ(canvas->target().pixel(10, 10), (easel::Color4B{255, 255, 255, 255}));
}

TEST_P(ColouringLayout, NumbersOfTheProfileTruncateTheirProducts) {
    const Profile& profile = GetParam();
    start(profile.frame);
    const bool small = profile.frame.width == 480;
    const DrawingScene& d = scene();
    EXPECT_EQ(d.panelUpY(), small ? 64 : 135);
    EXPECT_EQ(d.eraserBarMinY(), small ? 176 : 321);
    EXPECT_EQ(d.eraserBarMaxY(), small ? 675 : 1107);
    const int large[6] = {60, 163, 269, 402, 549, 665};
    // Each value is the large one times 0.667 with the fraction cut off: 163 × 0.667 = 108.72
    // gives 108 and 665 × 0.667 = 443.56 gives 443, where rounding would give 109 and 444.
    const int smallX[6] = {40, 108, 179, 268, 366, 443};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(d.stepSelX(DrawingScene::kSteps[size_t(i)]), small ? smallX[i] : large[i]) << i;
    EXPECT_EQ(d.step(), DrawingScene::Step::Reveal);
    EXPECT_EQ(d.revealBrush(), 0);
    EXPECT_EQ(d.draggedAcc(), -3);
}

TEST_P(ColouringLayout, StepAreasAreInvisibleCutsOfTheRedRectangle) {
    const Profile& profile = GetParam();
    start(profile.frame);
    const bool small = profile.frame.width == 480;
    // These widths hold on both profiles because contentSize() is the size before scaling; on the
    // small profile the first area covers 122 × 0.625 = 76.25 on screen. The cuts must fit into
    // the 200 × 200 test image.
    const float widths[6] = {122, 96, 110, 147, 127, 116};
    const int largeX[6] = {10, 135, 238, 351, 503, 635};
    // The left edges are scaled by 0.625, not 0.667, and truncated: 238 × 0.625 = 148.75 gives
    // 148.
    const int smallX[6] = {6, 84, 148, 219, 314, 396};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        // The cast gives null both for a missing child and for one that is not a sprite, so the
        // assertion below covers the two cases.
        auto* area = dynamic_cast<easel::Sprite*>(scene().childByTag(100 + i));
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(textureName(area), "redRectangle.png");
        EXPECT_EQ(area->contentSize(), (easel::Size{widths[i], small ? 80.0f : 158.0f}));
        EXPECT_EQ(area->position(), (Vec2{float(small ? smallX[i] : largeX[i]), 0}));
        EXPECT_EQ(area->anchorPoint(), (Vec2{0, 0}));
        EXPECT_EQ(area->opacity(), 0);
        EXPECT_EQ(area->zOrder(), 111);
        EXPECT_FLOAT_EQ(area->scale(), small ? 0.625f : 1.0f);
    }
}

TEST_P(ColouringLayout, MenusRiseToTheirProfileHeightAfterTheOpeningMove) {
    const Profile& profile = GetParam();
    start(profile.frame);
    // Both nodes stand at -30 until the opening move has waited 0.5 s and risen for 0.2 s, so the
    // heights mean something only after this.
    settle();
    const bool small = profile.frame.width == 480;
    EXPECT_EQ(scene().childByTag(200)->y(), small ? 80 : 158);
    EXPECT_EQ(scene().depth2Panel()->y(), small ? 64 : 135);
}

// The lambda supplies the suffix of each test name. Suffixes must be unique and hold only letters,
// digits and underscores, which a new profile's name has to respect.
INSTANTIATE_TEST_SUITE_P(Profiles, ColouringLayout, ::testing::Values(kLarge, kSmall),
                         [](const auto& info) { return std::string(info.param.name); });

// Covers the menus with evenly known positions; the accessory strip is tested separately because
// its spacing depends on the sticker widths.
TEST_F(ColouringTest, MenusHoldTheirItemsWithTagsInOrder) {
    start();
    struct Menu {
        int tag;
        int items;
        const char* firstImage;
        Vec2 firstAt;
    };
    const Menu menus[] = {{200, 3, "menu0_0.png", {214, 145}},
                          {201, 30, "menu1_0.png", {110, 70}},
                          {202, 7, "menu2_0.png", {110, 70}},
                          {204, 3, "bubble0.png", {220, 65}}};
    for (const Menu& menu : menus) {
        SCOPED_TRACE(menu.tag);
        Node* node = scene().childByTag(menu.tag);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(textureName(node->childByTag(0)), menu.firstImage);
        EXPECT_EQ(node->childByTag(0)->position(), menu.firstAt);
        // Items are tagged from 0, so finding the tag items - 1 but not the tag items fixes where
        // the run ends without visiting every item.
        EXPECT_NE(node->childByTag(menu.items - 1), nullptr);
        EXPECT_EQ(node->childByTag(menu.items), nullptr);
    }
    EXPECT_EQ(scene().colorStrip()->childByTag(29)->position(), (Vec2{110 + 135 * 29, 70}));
    // The last crayon stands at 110 + 135 × 29 = 4025 and is 100 wide, so its right edge at 4075
    // still lies inside the strip's 4080.
    EXPECT_EQ(scene().colorStrip()->contentSize(), (easel::Size{4080, 116}));
    EXPECT_EQ(scene().twinkleStrip()->contentSize(), (easel::Size{1050, 116}));
    EXPECT_EQ(scene().accStrip()->contentSize(), (easel::Size{3200, 116}));
    EXPECT_EQ(scene().colorStrip()->opacity(), 0);
    // The highlights sit over the first item of each menu and multiply what lies under them.
    for (easel::Sprite* sel : {scene().colorSel(), scene().twinkleSel(), scene().accSel()}) {
        EXPECT_EQ(sel->position(), (Vec2{110, 33}));
        EXPECT_EQ(sel->blendFunc(), easel::BlendFunc::multiply());
        EXPECT_EQ(sel->zOrder(), 100);
    }
    EXPECT_FLOAT_EQ(scene().accSel()->scaleX(), 0.6f);
    // The highlight's x of 214 is a value of its own: the first bubble stands at 220, so neither
    // can be derived from the other.
    EXPECT_EQ(scene().bubbleSel()->position(), (Vec2{214, 33}));
    EXPECT_EQ(scene().bubbleSel()->parent(), scene().childByTag(204));
}

TEST_F(ColouringTest, AccessoryStripSpacesItemsByTheirOwnWidthsAndTag30FindsTheFocusMark) {
    start();
    easel::Sprite* strip = scene().accStrip();
    // Sticker m is 40 + 2m wide: each stands 29 clear of the one before.
    EXPECT_EQ(strip->childByTag(0)->position(), (Vec2{110, 65}));
    // Half of sticker 0 (20), the gap of 29 and half of sticker 1 (21) put this centre at 180; the
    // next line goes on from there to 180 + 21 + 29 + 22 = 252.
    EXPECT_FLOAT_EQ(strip->childByTag(1)->x(), 110 + 20 + 29 + 21);
    EXPECT_FLOAT_EQ(strip->childByTag(2)->x(), 180 + 21 + 29 + 22);
    EXPECT_EQ(textureName(strip->childByTag(29)), "acc29.png");

    // The focus mark and the picture's own sticker both carry tag 30, and the lookup by tag must
    // return the mark. The sticker is therefore searched for by its texture below.
    Node* focus = strip->childByTag(30);
    EXPECT_EQ(textureName(focus), "aniFocus.png");
    EXPECT_EQ(focus->zOrder(), 2);
    Node* own = nullptr;
    for (const auto& child : strip->children())
        if (textureName(child.get()) == "accS0_4.png") own = child.get();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->tag(), 30);
    // Same spacing rule with the last numbered sticker, 98 wide, and the own one, 90 wide: 49 + 29
    // + 45 = 123 between their centres.
    EXPECT_FLOAT_EQ(own->x() - strip->childByTag(29)->x(), (40 + 2 * 29) / 2.0f + 29 + 45);
    EXPECT_EQ(focus->position(), (Vec2{own->x() - 13, 77}));
}

TEST_F(ColouringTest, BrushAndBandStartAsRevealBrushZeroAndTheSideEraserStamp) {
    // The small profile is used because its scales differ from 1, so a scale that was never
    // applied would show.
    start({480, 800});
    const easel::Sprite& brush = *scene().brush();
    EXPECT_EQ(textureName(&brush), "circle20.png");
    EXPECT_FLOAT_EQ(brush.scale(), 0.6f);
    EXPECT_EQ(brush.opacity(), 255);
    EXPECT_EQ(brush.blendFunc(), easel::BlendFunc::eraser());
    // The brush has no parent, so it is not drawn as part of the node tree; the same holds for the
    // band below.
    EXPECT_EQ(brush.parent(), nullptr);
    const easel::Sprite& band = *scene().eraserBar();
    EXPECT_EQ(textureName(&band), "eraserBar.png");
    EXPECT_FLOAT_EQ(band.scaleX(), 0.6f);
    EXPECT_FLOAT_EQ(band.scaleY(), 1.2f);
    EXPECT_EQ(band.anchorPoint(), (Vec2{0, 0.5f}));
    EXPECT_EQ(band.parent(), nullptr);
}

TEST_F(ColouringTest, MissingImagesLogTheirNameAndLeaveEmptySpritesOfAWorkingScene) {
    // The files must go before start(), which creates the scene that loads them. The fixture's
    // constructor adds them again for the next test.
    std::remove((images().dir() + "/0_4_color.png").c_str());
    std::remove((images().dir() + "/menu1_3.png").c_str());
    start();
    EXPECT_TRUE(h().logged("missing asset: 0_4_color.png"));
    EXPECT_TRUE(h().logged("missing asset: menu1_3.png"));
    EXPECT_EQ(scene().colorLayer()->contentSize(), (easel::Size{0, 0}));
    EXPECT_EQ(scene().colorStrip()->childByTag(3)->contentSize(), (easel::Size{0, 0}));
    settle();
    // The rest works: step 1 rises and a stroke paints.
    chooseStep(Step::Crayon);
    EXPECT_EQ(scene().step(), DrawingScene::Step::Crayon);
    // Choosing the step has raised the panel to 135. This puts it at its lowered height at once,
    // without waiting for a move, so the stroke is made with the panel down.
    scene().depth2Panel()->setPosition(360, -30);
    down({300, 700});
    move({340, 700});
    up({340, 700});
    // x = 320 is 20 away from both touch points, while the step's stamp is 20 wide and reaches
    // only 10 to each side. Only stamps filled in along the stroke can colour this pixel.
    EXPECT_NE(canvasPixel(320, 700), (easel::Color4B{255, 255, 255, 255}));
}

// Every visit releases what it made: after leaving and a purge the cache holds none of the
// scene's images, visit after visit.
TEST_F(ColouringTest, ThirtyVisitsLeaveTheTextureCacheAsTheFirstDid) {
    start();
    easel::TextureCache& cache = h().context().textures();
    size_t afterFirst = 0;
    for (int visit = 1; visit <= 30; ++visit) {
        // The first visit uses the harness from start(); later ones must use restart(), because
        // another start() would bring a new harness and with it a new cache, hiding any growth.
        if (visit > 1) restart();
        h().advance(1.5);
        // Replacing the colouring scene and ticking comes before the purge, since textures that a
        // living scene still holds would not be released by it.
        h().runScene(easel::Scene::create());
        h().tick();
        h().director().purgeCachedData();
        // The size after the first visit is the baseline, so the test does not depend on the cache
        // being empty.
        if (visit == 1) afterFirst = cache.size();
        ASSERT_EQ(cache.size(), afterFirst) << "visit " << visit;
        ASSERT_EQ(cache.find("0_4_color.png"), nullptr) << "visit " << visit;
        // Looks for a brush image as well as a picture layer, because the brush is held outside
        // the node tree and could outlive it separately.
        ASSERT_EQ(cache.find("circle20.png"), nullptr) << "visit " << visit;
    }
}

}  // namespace
