// Play mode as a child meets it: the play button starts the show over the finished picture, the
// music button pauses and resumes the music, the back button leaves and everything is as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "ShowFixture.h"
#include "easel/particles.h"
#include "shell/Globals.h"

namespace {

using dabble::test::countEffect;
using dabble::test::ShowTest;
using dabble::test::textureName;
using easel::AudioCall;
using easel::Node;
using easel::Vec2;

// Opens pictures in the drawing scene, starts the show with a tap, moves the clock forward by
// fixed amounts and reads the result from the node tree, the recorded audio calls and the recorded
// host calls. The helpers up to the fixture turn nodes into texture or definition file names, so a
// test can say what is on screen without private access to the scene. The fixture clears both
// recordings just before the tap, so the counts in a test start from that tap unless it clears
// them again. Times in the tests add up from the start of the show, which is why the order and
// size of the clock steps matter.
constexpr int kPlayLayerTag = DrawingScene::kPlayLayerTag;

// The definition file of a particle system, "" for any other node.
std::string particleFile(const Node& node) {
    // The empty string doubles as the "not a particle system" answer, and the helpers below test
    // for it with empty().
    if (!dynamic_cast<const easel::ParticleSystem*>(&node)) return "";
    const std::string d = node.describe();  // "ParticleSystem NAME (n alive)"
    // For "ParticleSystem effect1.plist (12 alive)" the first space is at 14, so the name starts
    // at 15; " (" is at 28, which gives a length of 13 and the result "effect1.plist".
    const size_t from = d.find(' ') + 1;
    return d.substr(from, d.find(" (") - from);
}

// Compares whole file names, so that the check after leaving can tell the show's effects from
// other particles the drawing scene may still have running. An effect added to the show has to be
// added here too, or that check will not notice it staying behind.
bool isPlayModeEffect(const std::string& file) {
    for (const char* name :
         {"flower0.plist", "flower1.plist", "flower2.plist", "sunny4.plist", "effectStar0.plist",
          "effect1.plist", "tiaraTwinkle2.plist", "starTwinkle1.plist"})
        if (file == name) return true;
    return false;
}

// Walks the tree depth first, each child before its own descendants, and leaves out the starting
// node itself. The order matters: the flower pictures compare the result with a list in a fixed
// order. The pointers do not own the nodes, so use them only while the tree still holds them.
std::vector<const Node*> particlesUnder(const Node& node) {
    std::vector<const Node*> found;
    for (const easel::Ptr<Node>& child : node.children()) {
        if (!particleFile(*child).empty()) found.push_back(child.get());
        const std::vector<const Node*> deeper = particlesUnder(*child);
        found.insert(found.end(), deeper.begin(), deeper.end());
    }
    return found;
}

// The node's children in drawing order, leaving out particle effects (which end by themselves).
std::vector<const Node*> nonParticleChildren(const Node& node) {
    // Looks at direct children only, and the result keeps raw pointers so that two snapshots can
    // be compared for identity as well as order.
    std::vector<const Node*> found;
    for (const easel::Ptr<Node>& child : node.children())
        if (particleFile(*child).empty()) found.push_back(child.get());
    return found;
}

// The caption sprites of the play layer, line 0 first.
std::vector<const Node*> captions(const Node& layer) {
    std::vector<const Node*> found;
    for (const easel::Ptr<Node>& child : layer.children())
        if (textureName(child.get()).rfind("text", 0) == 0) found.push_back(child.get());
    return found;
}

class PlayMode : public ShowTest {
  protected:
    // Starts play mode with the play button.
    void play() {
        // Without clearing, calls made while the picture was being opened would shift the
        // positions and counts that the tests check after the tap.
        h().audio().clear();
        h().host().clear();
        tap(kPlayButton);
    }
    Node* playLayer() { return scene().childByTag(kPlayLayerTag); }
    // Counts by name alone, whatever the signature or arguments; tests that care about those look
    // at the recorded call itself.
    int hostCalls(const std::string& method) {
        const std::vector<std::string> names = h().host().methodNames();
        return int(std::count(names.begin(), names.end(), method));
    }
    // An empty file name accepts a call of the given kind for whichever file, which suits kinds
    // such as pause and stop, where the tests name no file.
    bool audioDid(AudioCall::Kind kind, const std::string& file = "") {
        const std::vector<AudioCall>& calls = h().audio().calls();
        return std::any_of(calls.begin(), calls.end(), [&](const AudioCall& c) {
            return c.kind == kind && (file.empty() || c.file == file);
        });
    }
};

// --- starting

TEST_F(PlayMode, StartsMusicBackdropGlowEffectSparklesAndButtonsAtOnce) {
    start(0, 3);
    play();
    DrawingScene& s = scene();
    EXPECT_EQ(countEffect(h().audio(), "inKey.mp3"), 1);
    const std::vector<AudioCall>& calls = h().audio().calls();
    // Stops the test here if the calls are too few, since the checks below index into the list.
    // They also fix the order: the volume is lowered before the music starts.
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[1].kind, AudioCall::Kind::SetVolume);
    EXPECT_FLOAT_EQ(calls[1].volume, 0.2f);
    EXPECT_EQ(calls[2].kind, AudioCall::Kind::PlayMusic);
    EXPECT_EQ(calls[2].file, "scene_bgm3.mp3");
    EXPECT_TRUE(calls[2].loop);
    EXPECT_TRUE(s.isPlayMode());
    EXPECT_TRUE(s.isPlayMusicOn());
    EXPECT_EQ(s.accLayer()->zOrder(), 120);
    EXPECT_EQ(s.bubbleLayer()->zOrder(), 120);

    Node* layer = playLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer, s.playLayer());
    EXPECT_EQ(layer->zOrder(), 119);
    EXPECT_EQ(layer->anchorPoint(), (Vec2{0, 0}));
    EXPECT_EQ(layer->position(), (Vec2{0, 0}));
    // Drawing order: backdrop, glow, effect, sparkles; then the buttons and the logo.
    const auto& kids = layer->children();
    // The eight are the backdrop, the glow, one effect, two sparkles, two buttons and the logo.
    // The fixed indexes below hold only for a picture with a single effect and no accessory of its
    // own placed; three flower effects would move the rest up by two.
    ASSERT_EQ(kids.size(), 8u);
    EXPECT_EQ(textureName(kids[0].get()), "0_3_bg.png");
    EXPECT_EQ(kids[0]->position(), (Vec2{360, 640}));
    EXPECT_EQ(textureName(kids[1].get()), "0_3_bg.png");
    EXPECT_EQ(kids[1]->blendFunc(), easel::BlendFunc::additive());
    EXPECT_NEAR(kids[1]->opacity(), 150, 3);
    EXPECT_EQ(particleFile(*kids[2]), "effect1.plist");
    EXPECT_EQ(kids[2]->position(), (Vec2{360, 0}));
    EXPECT_EQ(particleFile(*kids[3]), "tiaraTwinkle2.plist");
    EXPECT_EQ(kids[3]->position(), (Vec2{347, 1118}));
    EXPECT_EQ(particleFile(*kids[4]), "starTwinkle1.plist");
    EXPECT_EQ(kids[4]->position(), (Vec2{374, 773}));
    EXPECT_EQ(textureName(kids[5].get()), "btnBack.png");
    EXPECT_EQ(kids[5].get(), s.playBackBtn());
    EXPECT_EQ(s.playBackBtn()->position(), (Vec2{657, 1210}));
    EXPECT_EQ(textureName(kids[6].get()), "btnMusicStop.png");
    EXPECT_EQ(kids[6].get(), s.playMusicBtn());
    EXPECT_EQ(s.playMusicBtn()->position(), (Vec2{522, 1210}));
    EXPECT_EQ(textureName(kids[7].get()), "ruviBI.png");
    EXPECT_EQ(kids[7]->position(), (Vec2{94, 1220}));
    for (size_t i = 5; i < 8; ++i) EXPECT_EQ(kids[i]->zOrder(), 1);

    // The glow fades evenly from 150 to nothing in about a second, so half of it, 75, is left here
    // and none at 1.05 s. The tolerances allow for the time the tap itself takes.
    h().advance(0.5);
    EXPECT_NEAR(kids[1]->opacity(), 75, 4);
    h().advance(0.55);
    EXPECT_EQ(kids[1]->opacity(), 0);
}

TEST_F(PlayMode, CaptionsRiseOneAfterTheOtherAndTheNarrationIsAskedForAtOneSecond) {
    start(0, 3);
    play();
    h().advance(0.45);
    EXPECT_TRUE(captions(*playLayer()).empty());
    // Now 0.55 s into the show: both captions appear between this moment and the check at 0.45 s,
    // although the second one stays invisible for a while.
    h().advance(0.1);
    std::vector<const Node*> lines = captions(*playLayer());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(textureName(lines[0]), "text0_3_0.png");
    EXPECT_EQ(textureName(lines[1]), "text0_3_1.png");
    EXPECT_EQ(lines[0]->anchorPoint(), (Vec2{0.5f, 1}));
    EXPECT_NEAR(lines[0]->y(), 84, 3);
    EXPECT_LT(lines[0]->opacity(), 10);
    EXPECT_FLOAT_EQ(lines[1]->y(), 49);
    EXPECT_EQ(hostCalls("JniReadingSound"), 0);

    h().advance(0.4);  // 0.95 s
    EXPECT_EQ(hostCalls("JniReadingSound"), 0);
    h().advance(0.1);
    // Has to be an assertion that ends the test, because back() on an empty list of calls is
    // undefined. Together with the check at 0.95 s it places the call between 0.95 and 1.05 s.
    ASSERT_EQ(hostCalls("JniReadingSound"), 1);
    const auto& call = h().host().calls().back();
    EXPECT_EQ(call.signature, "(II)V");
    EXPECT_EQ(call.args, (std::vector<easel::HostArg>{0, 3}));

    h().advance(1.4);  // 2.45 s: line 1 has not started
    EXPECT_EQ(lines[1]->opacity(), 0);
    EXPECT_FLOAT_EQ(lines[1]->y(), 49);
    EXPECT_GT(lines[0]->opacity(), 100);
    h().advance(1.1);  // 3.55 s: line 0 at rest, line 1 rising
    EXPECT_FLOAT_EQ(lines[0]->y(), 114);
    EXPECT_EQ(lines[0]->opacity(), 255);
    EXPECT_GT(lines[1]->y(), 49);
    EXPECT_LT(lines[1]->y(), 79);
    h().advance(2.0);  // 5.55 s
    EXPECT_FLOAT_EQ(lines[1]->y(), 79);
    EXPECT_EQ(lines[1]->opacity(), 255);
    EXPECT_EQ(hostCalls("JniReadingSound"), 1);
    EXPECT_EQ(captions(*playLayer()).size(), 2u);
}

TEST_F(PlayMode, InEnglishTheCaptionsAndTheNarrationAreTheEnglishOnes) {
    // The third argument selects English. It changes the caption files, which gain "_en", and the
    // host method, while the two numbers passed to the host stay theme and picture.
    start(1, 4, 1);
    play();
    EXPECT_TRUE(audioDid(AudioCall::Kind::PlayMusic, "scene_bgm4.mp3"));
    h().advance(1.1);
    std::vector<const Node*> lines = captions(*playLayer());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(textureName(lines[0]), "text1_4_0_en.png");
    EXPECT_EQ(textureName(lines[1]), "text1_4_1_en.png");
    EXPECT_EQ(hostCalls("JniReadingSound"), 0);
    ASSERT_EQ(hostCalls("JniReadingSoundEn"), 1);
    EXPECT_EQ(h().host().calls().back().args, (std::vector<easel::HostArg>{1, 4}));
}

// The effect of every picture: three flower effects from above the top for dancing 7 and
// fairy 1 and 7, exactly one other effect for every other picture.
struct PictureEffect {
    int theme, picture;
    const char* effect;
};

// The test library finds this by argument-dependent lookup and uses it to name the parameter in a
// failure, so it must stay in the same namespace as the struct.
void PrintTo(const PictureEffect& p, std::ostream* out) {
    *out << "theme " << p.theme << ", picture " << p.picture;
}

// One row for each of the ten pictures of both themes. "flowers" is not a file but a marker that
// the test expands into the three flower files.
const PictureEffect kPictureEffects[] = {
    {0, 0, "sunny4.plist"},      {0, 1, "effectStar0.plist"}, {0, 2, "effectStar0.plist"},
    {0, 3, "effect1.plist"},     {0, 4, "effect1.plist"},     {0, 5, "effectStar0.plist"},
    {0, 6, "sunny4.plist"},      {0, 7, "flowers"},           {0, 8, "effectStar0.plist"},
    {0, 9, "sunny4.plist"},      {1, 0, "effectStar0.plist"}, {1, 1, "flowers"},
    {1, 2, "effectStar0.plist"}, {1, 3, "sunny4.plist"},      {1, 4, "sunny4.plist"},
    {1, 5, "effectStar0.plist"}, {1, 6, "effect1.plist"},     {1, 7, "flowers"},
    {1, 8, "sunny4.plist"},      {1, 9, "effectStar0.plist"},
};

// The fixture already brings in the test base class, so only the parameter interface is added; a
// second base with its own test class would make the fixture ambiguous.
class PlayModeEffect : public PlayMode, public ::testing::WithParamInterface<PictureEffect> {};

TEST_P(PlayModeEffect, IsThePicturesOwn) {
    const PictureEffect& p = GetParam();
    start(p.theme, p.picture);
    play();
    std::vector<std::string> files;
    std::vector<Vec2> places;
    for (const Node* effect : particlesUnder(*playLayer())) {
        const std::string file = particleFile(*effect);
        // The two sparkles accompany the picture's effect and are checked elsewhere, so they are
        // left out before the files are compared.
        if (file == "tiaraTwinkle2.plist" || file == "starTwinkle1.plist") continue;
        files.push_back(file);
        places.push_back(effect->position());
        EXPECT_FLOAT_EQ(effect->scaleY(), file == "sunny4.plist" ? 2 : 1);
    }
    if (std::string(p.effect) == "flowers") {
        EXPECT_EQ(files,
                  (std::vector<std::string>{"flower0.plist", "flower1.plist", "flower2.plist"}));
        // The full-size scene is 1280 high, so 1310 puts the flowers' source 30 above the top
        // edge.
        for (Vec2 at : places) EXPECT_EQ(at, (Vec2{0, 1310}));
        return;
    }
    // Ends the test on a mismatch, which also guarantees that places[0] below exists.
    ASSERT_EQ(files, std::vector<std::string>{p.effect});
    EXPECT_EQ(places[0], (Vec2{360, std::string(p.effect) == "effect1.plist" ? 0.f : 640.f}));
}

INSTANTIATE_TEST_SUITE_P(EveryPicture, PlayModeEffect, ::testing::ValuesIn(kPictureEffects),
                         [](const auto& info) {
                             // Builds names such as "Fairy7" for theme 1, picture 7. Names must be
                             // unique within the suite and made of letters, digits or underscores.
                             return std::string(info.param.theme == 0 ? "Dancing" : "Fairy") +
                                    std::to_string(info.param.picture);
                         });

TEST_F(PlayMode, OnTheSmallProfileCaptionsAndSparklesKeepTheirNumbers) {
    start(1, 8, 0, {480, 800});
    h().audio().clear();
    // The play button's place depends on the profile, so its position is read from the scene
    // instead of using the full-size constant that play() taps.
    tap(scene().playBtn()->position());
    Node* layer = playLayer();
    ASSERT_NE(layer, nullptr);
    const Node& backdrop = *layer->children()[0];
    EXPECT_EQ(backdrop.position(), (Vec2{240, 400 - 28}));
    EXPECT_FLOAT_EQ(backdrop.scale(), g_phoneScale);
    EXPECT_FLOAT_EQ(scene().playBackBtn()->scale(), g_phoneCircleBtnScale);
    std::vector<Vec2> sparkles;
    for (const Node* effect : particlesUnder(*layer))
        if (particleFile(*effect).find("Twinkle") != std::string::npos)
            sparkles.push_back(effect->position());
    // These are full-size coordinates used unscaled: the first sparkle's x of 640 even lies
    // outside the 480 wide screen. The captions likewise end at 114 and 79, as at full size, and
    // only their scale follows the profile.
    EXPECT_EQ(sparkles, (std::vector<Vec2>{{640, 954}, {302, 771}}));
    h().advance(6.0);
    std::vector<const Node*> lines = captions(*layer);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->position(), (Vec2{240, 114}));
    EXPECT_EQ(lines[1]->position(), (Vec2{240, 79}));
    EXPECT_FLOAT_EQ(lines[0]->scale(), g_phoneScale);
}

// --- the picture's own accessory

TEST_F(PlayMode, EachCopyOfTheOwnAccessoryComesAliveTheLowerInFront) {
    start(0, 5);
    easel::Sprite* high = placeAccessory("accSS0_5.png", {300, 900});
    easel::Sprite* other = placeAccessory("acc3.png", {500, 600});
    easel::Sprite* low = placeAccessory("accSS0_5.png", {420, 500});
    placeBubble("bubble1.png", {200, 300});
    play();
    // The placed sprite is hidden by its opacity and stays in its layer, with the animated copy
    // shown in the play layer; leaving therefore only has to bring the opacity back.
    EXPECT_EQ(high->opacity(), 0);
    EXPECT_EQ(low->opacity(), 0);
    EXPECT_EQ(other->opacity(), 255);
    // Other accessories and the bubbles stay above the backdrop.
    EXPECT_GT(scene().accLayer()->zOrder(), playLayer()->zOrder());
    EXPECT_GT(scene().bubbleLayer()->zOrder(), playLayer()->zOrder());

    std::vector<const Node*> alive;
    // The rest of the layer has an order of 1 or less, so a limit of 1000 picks out just the
    // animated copies.
    for (const easel::Ptr<Node>& child : playLayer()->children())
        if (child->zOrder() > 1000) alive.push_back(child.get());
    ASSERT_EQ(alive.size(), 2u);
    // Drawing order puts the lower one last, in front.
    EXPECT_EQ(alive[0]->position(), (Vec2{300, 900}));
    // The order is 100000 minus the height: 99100 for the copy at 900 and 99500 for the one at
    // 500, so the lower copy is drawn later.
    EXPECT_EQ(alive[0]->zOrder(), 100000 - 900);
    EXPECT_EQ(alive[1]->position(), (Vec2{420, 500}));
    EXPECT_EQ(alive[1]->zOrder(), 100000 - 500);
    EXPECT_EQ(textureName(alive[1]->children().at(0).get()), "accSS0_5.png");

    // The show's back button lies where the play button was, so the same point that started the
    // show now ends it.
    tap(kPlayButton);  // leave
    EXPECT_EQ(high->opacity(), 255);
    EXPECT_EQ(low->opacity(), 255);
    EXPECT_EQ(other->opacity(), 255);
}

TEST_F(PlayMode, TheOwnAccessoryPlacedByTouchComesAlive) {
    start(0, 1);
    tap({424, 60});  // the accessory step
    h().advance(0.4);
    for (int i = 0; i < 5; ++i) h().dragScene({{650, 218}, {79, 218}}, 0.6);  // to the strip's end
    h().advance(0.4);
    tap({660, 223});  // its last item: the picture's own accessory
    tap({360, 800});
    DrawingScene& s = scene();
    // These two assertions check that the touches really chose and placed the right accessory;
    // otherwise a wrong item from the strip would look like a failure of the show.
    ASSERT_EQ(s.accDecorations().count(), 1);
    ASSERT_EQ(s.accDecorations().name(0), "accSS0_1.png");
    h().advance(0.5);
    tap(kPlayButton);
    ASSERT_TRUE(s.isPlayMode());
    EXPECT_EQ(s.accDecorations().at(0)->opacity(), 0);
    const Node* alive = nullptr;
    for (const easel::Ptr<Node>& child : playLayer()->children())
        if (child->zOrder() == 100000 - 800) alive = child.get();
    ASSERT_NE(alive, nullptr);
    EXPECT_EQ(alive->position(), (Vec2{360, 800}));
    EXPECT_EQ(textureName(alive->children().at(0).get()), "aniFireWork.png");
    tap(kPlayButton);
    EXPECT_EQ(s.accDecorations().at(0)->opacity(), 255);
}

TEST_F(PlayMode, WithoutTheOwnAccessoryNothingIsAnimated) {
    start(0, 5);
    placeAccessory("acc0.png", {300, 900});
    play();
    for (const easel::Ptr<Node>& child : playLayer()->children()) EXPECT_LE(child->zOrder(), 1);
}

// --- the two buttons

TEST_F(PlayMode, TheMusicButtonPausesAndResumesTheMusic) {
    start(0, 1);
    play();
    // Starting the show already played the same key sound, so the record is emptied to count only
    // the music button's.
    h().audio().clear();
    tap(kCameraButton);
    EXPECT_EQ(countEffect(h().audio(), "inKey.mp3"), 1);
    EXPECT_TRUE(audioDid(AudioCall::Kind::PauseMusic));
    EXPECT_EQ(textureName(scene().playMusicBtn()), "btnMusicPlay.png");
    EXPECT_FALSE(scene().isPlayMusicOn());
    h().audio().clear();
    tap(kCameraButton);
    EXPECT_TRUE(audioDid(AudioCall::Kind::ResumeMusic));
    EXPECT_EQ(textureName(scene().playMusicBtn()), "btnMusicStop.png");
    EXPECT_TRUE(scene().isPlayMusicOn());
    EXPECT_FALSE(scene().isFlashing());  // the camera underneath did not save
}

TEST_F(PlayMode, LeavingRestoresExactlyWhatItRaised) {
    start(0, 8);
    placeAccessory("accSS0_8.png", {360, 700});
    placeBubble("bubble0.png", {200, 300});
    // A hint still running would end during the show and change the scene's action count or
    // children, spoiling the comparison with the snapshot taken next.
    h().advance(3.0);  // past the colour hint of a new picture
    DrawingScene& s = scene();
    const std::vector<const Node*> sceneChildren = nonParticleChildren(s);
    const size_t sceneActions = s.runningActionCount();
    play();
    // Holds on to the layer so that it can still be examined after the scene has dropped it. It
    // also keeps its address in use, so the later check that the next show has a different layer
    // means something.
    easel::Ptr<Node> layer(playLayer());
    h().advance(2.0);
    // Leaving from the paused state is the harder case: the music must still be stopped, and the
    // next show must not inherit the pause.
    tap(kCameraButton);  // pause first
    h().audio().clear();
    h().host().clear();
    tap(kPlayButton);

    EXPECT_EQ(countEffect(h().audio(), "outKey.mp3"), 1);
    EXPECT_TRUE(audioDid(AudioCall::Kind::StopEffect));
    const std::vector<AudioCall>& calls = h().audio().calls();
    const auto volume = std::find_if(calls.begin(), calls.end(), [](const AudioCall& c) {
        return c.kind == AudioCall::Kind::SetVolume;
    });
    // Guards the dereference on the next line; the volume goes back from the show's 0.2 to full.
    ASSERT_NE(volume, calls.end());
    EXPECT_FLOAT_EQ(volume->volume, 1.0f);
    EXPECT_TRUE(audioDid(AudioCall::Kind::StopMusic));
    EXPECT_FALSE(h().audio().isMusicPlaying());
    EXPECT_EQ(h().host().methodNames(), std::vector<std::string>{"JniStopSound"});
    EXPECT_EQ(h().host().calls().back().signature, "()V");

    EXPECT_FALSE(s.isPlayMode());
    EXPECT_EQ(s.childByTag(kPlayLayerTag), nullptr);
    EXPECT_EQ(layer->parent(), nullptr);
    EXPECT_EQ(layer->childCount(), 0u);
    EXPECT_EQ(layer->runningActionCount(), 0u);
    // Searches the whole scene, not just the old layer, and objects only to effects that belong to
    // the show.
    for (const Node* effect : particlesUnder(s))
        EXPECT_FALSE(isPlayModeEffect(particleFile(*effect)));
    EXPECT_EQ(s.accLayer()->zOrder(), 99);
    EXPECT_EQ(s.bubbleLayer()->zOrder(), 99);
    EXPECT_EQ(s.accLayer()->children().at(0)->opacity(), 255);
    // Compares pointers, so a node that was removed and created again would fail even if it looked
    // the same.
    EXPECT_EQ(nonParticleChildren(s), sceneChildren) << "the same nodes in the same order";
    EXPECT_EQ(s.runningActionCount(), sceneActions);
    EXPECT_EQ(s.step(), DrawingScene::Step::Reveal);

    // The next show starts afresh, music and all.
    play();
    ASSERT_NE(playLayer(), nullptr);
    EXPECT_NE(playLayer(), layer.get());
    // Picture 8 plays scene_bgm3.mp3, so the number in the music file is not simply the picture's.
    EXPECT_TRUE(audioDid(AudioCall::Kind::PlayMusic, "scene_bgm3.mp3"));
    EXPECT_TRUE(s.isPlayMusicOn());
    EXPECT_EQ(textureName(s.playMusicBtn()), "btnMusicStop.png");
    EXPECT_TRUE(captions(*playLayer()).empty());
}

TEST_F(PlayMode, LeavingBeforeTheNarrationCancelsIt) {
    start(0, 2);
    play();
    // Leaves at 0.7 s, before the narration is due at one second; the two seconds that follow
    // would reveal a timer left running. The stop call is expected all the same, though nothing
    // was being read.
    h().advance(0.7);
    tap(kPlayButton);
    h().advance(2.0);
    EXPECT_EQ(hostCalls("JniReadingSound"), 0);
    EXPECT_EQ(hostCalls("JniStopSound"), 1);
}

TEST_F(PlayMode, OtherTouchesDoNothingWhileItRuns) {
    start(0, 2);
    play();
    h().advance(1.0);
    DrawingScene& s = scene();
    // The row is 1280 - 700 = 580, the scene height 700 measured from the opposite edge.
    const easel::Color4B before = s.canvas()->target().pixel(360, 1280 - 700);
    h().audio().clear();
    for (Vec2 p : {kBackButton, kHowToButton, Vec2{360, 1262}, Vec2{400, 60}, kPicture}) tap(p);
    // A drag follows the taps because a stroke could paint where a tap does not; the clock ticks
    // between its stages so that they are not all delivered in one frame.
    h().touchDown(h().viewFromScene(kPicture));
    h().tick();
    h().touchMove(h().viewFromScene(kPicture + Vec2{80, 40}));
    h().tick();
    h().touchUp(h().viewFromScene(kPicture + Vec2{80, 40}));
    h().advance(1.0);
    // The same address shows that the back button underneath did not replace the scene.
    EXPECT_EQ(h().findNode<DrawingScene>(), &s);
    EXPECT_TRUE(h().audio().effects().empty());
    EXPECT_FALSE(s.isHowToMode());
    EXPECT_FALSE(s.isLightOn());
    EXPECT_EQ(s.step(), DrawingScene::Step::Reveal);
    EXPECT_TRUE(s.isPlayMode());
    EXPECT_EQ(s.canvas()->target().pixel(360, 1280 - 700), before);
}

TEST_F(PlayMode, AHostWithoutTheNarrationMethodsSkipsThemAndTheShowGoesOn) {
    start(0, 6);
    // An empty list leaves the host with no methods at all. It has to be set before the show
    // starts, so that both the narration call and the stop call on leaving meet a missing method.
    h().host().onlyMethods({});
    play();
    h().advance(3.0);
    EXPECT_TRUE(h().logged("host: no method JniReadingSound (II)V, call skipped"));
    EXPECT_EQ(captions(*playLayer()).size(), 2u);
    tap(kPlayButton);
    EXPECT_TRUE(h().logged("host: no method JniStopSound ()V, call skipped"));
    EXPECT_FALSE(scene().isPlayMode());
}

}  // namespace
