// The decoration model on its own: placing, removing with renumbering, finding by point, the
// side eraser's sweep, and both layer invariants under a long random run.
#include "colouring/DecorationList.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "shell/Globals.h"

namespace dabble {
namespace {

using easel::Ptr;
using easel::Sprite;
using easel::Vec2;

// A sprite with a body of the given size, centred on the position.
Ptr<Sprite> decoration(Vec2 position, float width = 80, float height = 60) {
    const int w = static_cast<int>(width), h = static_cast<int>(height);
    Ptr<Sprite> sprite =
        Sprite::create(easel::Texture::create(w, h, std::vector<uint8_t>(size_t(w) * h * 4, 255)));
    sprite->setPosition(position);
    return sprite;
}

// What the list should hold, in tag order: each sprite with the name it was placed under.
struct Expected {
    const Sprite* sprite;
    std::string name;
};

// Both invariants, read from the layer's children rather than from the list's own bookkeeping,
// and compared with the expected order.
void expectInvariants(const DecorationList& list, const std::vector<Expected>& expected) {
    ASSERT_EQ(list.count(), static_cast<int>(expected.size()));
    ASSERT_EQ(list.names().size(), expected.size());
    ASSERT_EQ(list.layer()->childCount(), expected.size());
    std::set<int> tags;
    for (const Ptr<easel::Node>& child : list.layer()->children()) {
        const int tag = child->tag();
        ASSERT_GE(tag, 0);
        ASSERT_LT(tag, list.count());
        ASSERT_TRUE(tags.insert(tag).second) << "tag " << tag << " twice";
        ASSERT_EQ(child->zOrder(), 1);
        ASSERT_EQ(child.get(), expected[tag].sprite) << "tag " << tag;
        ASSERT_EQ(list.at(tag), child.get());
        ASSERT_EQ(list.name(tag), expected[tag].name) << "tag " << tag;
    }
}

TEST(DecorationList, PlacesWithTagsInOrderAndRenumbersAfterARemoval) {
    DecorationList list;
    std::vector<Expected> expected;
    for (int k = 0; k < 3; ++k) {
        Ptr<Sprite> sprite = decoration({100.0f + 100 * k, 500});
        const std::string name = "acc" + std::to_string(k) + "_1.png";
        expected.push_back({sprite.get(), name});
        EXPECT_EQ(list.place(sprite, name), k);
    }
    expectInvariants(list, expected);

    const std::optional<Vec2> where = list.removeAt(1);
    ASSERT_TRUE(where);
    EXPECT_EQ(*where, Vec2(200, 500));
    expected.erase(expected.begin() + 1);
    expectInvariants(list, expected);
    EXPECT_EQ(list.name(1), "acc2_1.png");

    EXPECT_EQ(list.place(decoration({50, 50}), "bubble0.png"), 2);
}

TEST(DecorationList, RemovalReleasesTheSprite) {
    DecorationList list;
    Ptr<Sprite> kept = decoration({100, 100});
    list.place(kept, "bubble1.png");
    EXPECT_EQ(kept->referenceCount(), 3);  // the test, the layer and the list
    list.removeAt(0);
    EXPECT_EQ(kept->referenceCount(), 1);
    EXPECT_EQ(kept->parent(), nullptr);
    EXPECT_TRUE(list.isEmpty());
}

TEST(DecorationList, TagsOutsideTheListChangeNothing) {
    DecorationList list;
    EXPECT_FALSE(list.removeAt(0));
    EXPECT_EQ(list.at(0), nullptr);
    list.place(decoration({100, 100}), "acc0_1.png");
    for (int tag : {-3, -1, 1, 7}) {
        EXPECT_FALSE(list.removeAt(tag)) << tag;
        EXPECT_EQ(list.at(tag), nullptr) << tag;
    }
    EXPECT_EQ(list.count(), 1);
}

TEST(DecorationList, FindsTheLowestTagWhoseScaledBoxHoldsThePoint) {
    DecorationList list;
    list.place(decoration({100, 100}), "a");  // 80 × 60 box: x 60 … 140, y 70 … 130
    list.place(decoration({130, 100}), "b");  // overlaps a on x 90 … 140
    EXPECT_EQ(list.findAt({95, 100}, kHitContent), 0);
    EXPECT_EQ(list.findAt({160, 100}, kHitContent), 1);
    EXPECT_EQ(list.findAt({60, 70}, kHitContent), 0) << "edges are inside";
    EXPECT_FALSE(list.findAt({59.9f, 100}, kHitContent));
    // A scaled rule shrinks the box around the anchor: with c = 0.6 it is x 76 … 124, with
    // s = 0.667 x 73.3 … 126.7.
    const float c = g_phoneCircleBtnScale, s = g_phoneScale;
    g_phoneCircleBtnScale = 0.6f;
    g_phoneScale = 0.667f;
    EXPECT_FALSE(list.findAt({75, 100}, kHitCircleScaled));
    EXPECT_EQ(list.findAt({76, 100}, kHitCircleScaled), 0);
    EXPECT_EQ(list.findAt({75, 100}, kHitPhoneScaled), 0);
    g_phoneCircleBtnScale = c;
    g_phoneScale = s;
    // The sprite's own scale is not part of the box.
    list.at(0)->setScale(3);
    EXPECT_FALSE(list.findAt({50, 100}, kHitContent));
    EXPECT_FALSE(DecorationList().findAt({100, 100}, kHitContent));
}

TEST(DecorationList, SweepTakesTheBandAndTheFarSidesOfTheTrack) {
    constexpr int kMinY = 321, kMaxY = 1107;
    struct Case {
        const char* what;
        int y;
        std::vector<float> ys;     // decorations' heights, in placement order
        std::vector<float> swept;  // heights of those swept, in the order they go
    };
    const Case cases[] = {
        {"band is strict", 600, {570, 571, 629, 630, 800}, {571, 629}},
        {"above the track", 1200, {1108, 1107, 1180, 500}, {1108, 1180}},
        {"below the track", 100, {320, 321, 20, 900}, {320, 20}},
        {"inside the track no far side", 1000, {1150, 200, 990}, {990}},
    };
    for (const Case& c : cases) {
        DecorationList list;
        for (float y : c.ys) list.place(decoration({300, y}), std::to_string(y));
        // Run sweeps until nothing more goes, as successive eraser moves at one height do.
        std::vector<float> swept;
        for (std::vector<Vec2> at = list.sweepBand(c.y, kMinY, kMaxY); !at.empty();
             at = list.sweepBand(c.y, kMinY, kMaxY)) {
            for (Vec2 p : at) {
                EXPECT_EQ(p.x, 310) << c.what << ": shifted 10 to the right";
                swept.push_back(p.y);
            }
        }
        EXPECT_EQ(swept, c.swept) << c.what;
        EXPECT_EQ(list.count(), static_cast<int>(c.ys.size() - c.swept.size())) << c.what;
    }
}

TEST(DecorationList, SweepLooksAtTheDecorationThatMovedIntoASweptTagOnTheNextMove) {
    DecorationList list;
    for (int k = 0; k < 3; ++k) list.place(decoration({300, 600}), "in band");
    // Tag 0 goes, tag 1 becomes 0 and is passed over, tag 2 becomes 1 and is looked at.
    EXPECT_EQ(list.sweepBand(600, 321, 1107).size(), 2u);
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.at(0)->opacity(), 255);
    EXPECT_EQ(list.sweepBand(600, 321, 1107).size(), 1u);
    EXPECT_TRUE(list.isEmpty());
}

TEST(DecorationList, ClearRemovesEverything) {
    DecorationList list;
    for (int k = 0; k < 4; ++k) list.place(decoration({100, 100}), "x");
    list.clear();
    expectInvariants(list, {});
    EXPECT_EQ(list.place(decoration({100, 100}), "y"), 0);
}

// A seeded run of 10,000 random operations: place, drag (move and maybe remove as the scene
// does when a decoration leaves the area), remove by finding a point, sweep at random heights.
// Both invariants hold after every one.
TEST(DecorationList, InvariantsHoldThroughARandomRun) {
    std::mt19937 random(20261224);
    auto uniform = [&](float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(random);
    };
    DecorationList list;
    std::vector<Expected> expected;
    int placed = 0;
    for (int op = 0; op < 10000; ++op) {
        const int choice = static_cast<int>(random() % 5);
        if (choice <= 1 || list.isEmpty()) {
            Ptr<Sprite> sprite = decoration({uniform(0, 720), uniform(0, 1280)});
            const std::string name = std::to_string(placed++);
            expected.push_back({sprite.get(), name});
            ASSERT_EQ(list.place(sprite, name), static_cast<int>(expected.size()) - 1);
        } else if (choice == 2) {
            const int tag = static_cast<int>(random() % list.count());
            const Vec2 to{uniform(-50, 770), uniform(-50, 1330)};
            list.at(tag)->setPosition(to);
            if (to.y < 188 || to.y > 1184 || to.x < 30 || to.x > 690) {
                ASSERT_EQ(list.removeAt(tag), to);
                expected.erase(expected.begin() + tag);
            }
        } else if (choice == 3) {
            const Vec2 p{uniform(0, 720), uniform(0, 1280)};
            if (std::optional<int> tag = list.findAt(p, kHitContent)) {
                ASSERT_TRUE(list.removeAt(*tag));
                expected.erase(expected.begin() + *tag);
            }
        } else {
            const int y = static_cast<int>(uniform(0, 1280));
            // The shadow applies the same scan rule: a swept tag's successor is passed over.
            std::vector<Expected> kept;
            bool passOver = false;
            for (const Expected& e : expected) {
                const float ey = e.sprite->y();
                const bool swept = (y - 30 < ey && ey < y + 30) || (y > 1107 && ey > 1107) ||
                                   (y < 321 && ey < 321);
                if (swept && !passOver) {
                    passOver = true;
                    continue;
                }
                passOver = false;
                kept.push_back(e);
            }
            const size_t swept = expected.size() - kept.size();
            ASSERT_EQ(list.sweepBand(y, 321, 1107).size(), swept);
            expected = std::move(kept);
        }
        expectInvariants(list, expected);
        if (HasFatalFailure()) FAIL() << "after operation " << op;
    }
}

}  // namespace
}  // namespace dabble
