/*
 * Writes the image files the decoration tests load, and drives and inspects the scene for them.
 * The images go into the fixture's folder while the test object is being constructed, before a
 * scene starts. The readers walk a layer's children instead of asking the list, so a mismatch
 * between the two shows up.
 */
#include "DecorationFixture.h"

#include <fstream>
#include <set>

#include "easel/log.h"
#include "shell/Globals.h"

namespace dabble::test {

namespace {

constexpr int kPopFrameSide = 40;

// The frame entry of one 40 × 40 frame at column i of the sheet.
std::string popFrame(int i) {
    // The frame's x is its column times 40, so pop3.png starts at 120 and ends at the sheet's
    // width of 160.
    return easel::format(
        "<key>pop%d.png</key><dict>"
        "<key>frame</key><string>{{%d,0},{40,40}}</string>"
        "<key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
        "<key>sourceSize</key><string>{40,40}</string></dict>",
        i, i * kPopFrameSide);
}

}  // namespace

void addDecorationImages(TestImages& images) {
    // Stops one short of kAccCount, as the last choice shows the picture's own image, added below.
    // Widths differ by index, so a test can tell images by size: acc7_1.png is 74 wide.
    for (int m = 0; m + 1 < DrawingScene::kAccCount; ++m)
        images.add(easel::format("acc%d_1.png", m), 60 + 2 * m, 60, {40, 160, 220, 255});
    images.add("accSS0_4.png", 70, 70, {220, 60, 160, 255});
    images.add("aniPop.png", 4 * kPopFrameSide, kPopFrameSide, {255, 255, 255, 255});
    std::string frames;
    for (int i = 0; i < 4; ++i) frames += popFrame(i);
    // The stream is a temporary, so the file is flushed and closed when this statement ends.
    std::ofstream(images.dir() + "/aniPop.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
        << "<key>frames</key><dict>" << frames << "</dict>"
        << "<key>metadata</key><dict><key>format</key><integer>2</integer>"
        << "<key>textureFileName</key><string>aniPop.png</string>"
        << "<key>size</key><string>{160,40}</string></dict></dict></plist>";
}

void DecorationTest::startInStep(Step step, easel::Size frame) {
    start(frame);
    settle();
    // A fresh scene already opens in the reveal step, so that one needs no tap.
    if (step != Step::Reveal) chooseStepOnProfile(step);
}

void DecorationTest::chooseStepOnProfile(Step step) {
    // The step areas scale by sw across and by s upwards.
    const easel::Vec2 large = stepAreaCentre(step);
    tap({large.x * g_phoneScaleW, large.y * g_phoneScale});
    h().advance(0.3);
}

std::vector<DecorationTest::Placed> DecorationTest::placed(const easel::Node* layer) {
    std::vector<Placed> out(layer->childCount());
    for (const easel::Ptr<easel::Node>& child : layer->children()) {
        const int tag = child->tag();
        // A stray tag is skipped, which leaves an empty entry in the result instead of writing
        // outside it.
        if (tag < 0 || tag >= int(out.size())) continue;
        out[size_t(tag)] = {textureName(child.get()), child->position()};
    }
    return out;
}

bool DecorationTest::holdsInvariants(const easel::Node* layer, const DecorationList& list) {
    if (layer->childCount() != list.names().size()) {
        ADD_FAILURE() << layer->childCount() << " children but " << list.names().size() << " names";
        return false;
    }
    std::set<int> tags;
    for (const easel::Ptr<easel::Node>& child : layer->children()) {
        const int tag = child->tag();
        // With c children, c distinct tags within 0 … c − 1 leave no gap, so no separate check for
        // missing tags is needed. The range test comes first, so name(tag) below gets a valid
        // index.
        if (tag < 0 || tag >= int(layer->childCount()) || !tags.insert(tag).second ||
            child->zOrder() != 1) {
            ADD_FAILURE() << "child tag " << tag << " at z " << child->zOrder() << " among "
                          << layer->childCount();
            return false;
        }
        if (textureName(child.get()) != list.name(tag)) {
            ADD_FAILURE() << "tag " << tag << " shows " << textureName(child.get())
                          << " but its name is " << list.name(tag);
            return false;
        }
    }
    return true;
}

void DecorationTest::dragThrough(const std::vector<easel::Vec2>& points) {
    // Needs at least one point; a single point makes a touch without moves.
    down(points.front());
    for (size_t i = 1; i < points.size(); ++i) move(points[i]);
    up(points.back());
}

}  // namespace dabble::test
