// Play mode: the animated replay of the finished picture over the scene, with music, backdrop,
// effects, captions, the host's narration and the picture's own accessory coming alive. The play
// layer (tag 8725, z 119) holds everything the show adds; the decoration layers are lifted above
// it while it runs, and leaving puts back exactly what starting changed.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "animation/AccAnimation.h"
#include "colouring/DrawingScene.h"
#include "easel/action.h"
#include "easel/context.h"
#include "easel/log.h"
#include "easel/particles.h"
#include "shell/Globals.h"
#include "shell/HostCalls.h"
#include "shell/ImageNames.h"
#include "shell/Language.h"
#include "shell/Sprites.h"

namespace {

using dabble::makeSprite;
using easel::Ptr;
using easel::Vec2;

constexpr int kControlsZ = 1;
// An accessory at y 300 gets z 99700 and one at y 500 gets 99500, both far above the controls at
// 1.
constexpr int kAccessoryFrontZ = 100000;  // minus the node's y: lower accessories in front
constexpr float kPlayMusicVolume = 0.2f;
constexpr uint8_t kGlowOpacity = 150;
constexpr double kGlowFade = 1.0;
constexpr double kCaptionDelay = 0.5;
constexpr double kNarrationDelay = 0.5;
// The second line starts 2 seconds after the first, which is then still rising for another second;
// both rest after 5.
constexpr double kCaptionStagger = 2.0;
constexpr double kCaptionRise = 3.0;
constexpr float kCaptionEase = 1.5f;
// Caption lines rise from 84 to 114, one 35 below the other; unscaled on both profiles.
constexpr float kCaptionStartY = 84;
constexpr float kCaptionRestY = 114;
constexpr float kCaptionLineStep = 35;

// The effect of a picture's show: up to three particle files at one place on the screen.
struct PlayEffect {
    // Entries not filled in are null, and playMode() skips them.
    std::array<const char*, 3> files;
    Vec2 screenShare;  // position as shares of W and H …
    float yOffset;     // … plus this many points up
    float scaleY;
};

// The order matters: kEffectOfPicture holds indices into this table. Theme 1, picture 6 is row 16,
// whose value 3 picks effect1.plist at the middle of the bottom edge.
constexpr PlayEffect kPlayEffects[] = {
    {{"flower0.plist", "flower1.plist", "flower2.plist"}, {0, 1}, 30, 1},
    {{"sunny4.plist"}, {0.5f, 0.5f}, 0, 2},
    {{"effectStar0.plist"}, {0.5f, 0.5f}, 0, 1},
    {{"effect1.plist"}, {0.5f, 0}, 0, 1},
};

// The effect of each picture, by theme × 10 + picture.
constexpr std::array<int, 20> kEffectOfPicture{
    1, 2, 2, 3, 3, 2, 1, 0, 2, 1,  // dancing
    2, 0, 2, 1, 1, 2, 3, 0, 1, 2,  // fairy
};

// Where the two sparkle effects stand, by theme × 10 + picture; screen pixels on both profiles.
struct SparklePlaces {
    Vec2 tiara, star;
};

constexpr std::array<SparklePlaces, 20> kSparkles{{
    {{444, 1098}, {424, 691}}, {{354, 1114}, {354, 803}}, {{349, 1046}, {349, 661}},
    {{347, 1118}, {374, 773}}, {{405, 1136}, {314, 750}}, {{376, 1098}, {344, 783}},
    {{304, 1122}, {387, 759}}, {{335, 1104}, {360, 583}}, {{400, 1111}, {438, 783}},
    {{360, 1051}, {360, 575}}, {{372, 1081}, {345, 792}}, {{226, 1118}, {254, 630}},
    {{337, 1110}, {312, 713}}, {{343, 1043}, {343, 598}}, {{384, 829}, {396, 887}},
    {{402, 1080}, {346, 747}}, {{400, 1062}, {432, 718}}, {{429, 1024}, {427, 722}},
    {{640, 954}, {302, 771}},  {{363, 1123}, {363, 750}},
}};

// The row of the selected picture in the tables above; none outside the two themes.
std::optional<size_t> pictureRow() {
    // Theme and picture are checked separately, since theme 0 with picture 12 would otherwise land
    // on row 12, which belongs to theme 1. The accepted ranges give rows 0 to 19, the size of both
    // tables.
    if (g_selectedThemeNum < 0 || g_selectedThemeNum > 1 || g_selectedPicNum < 0 ||
        g_selectedPicNum > 9)
        return std::nullopt;
    return size_t(g_selectedThemeNum * 10 + g_selectedPicNum);
}

void addParticles(easel::Node& layer, const char* file, Vec2 at, float scaleY = 1) {
    Ptr<easel::ParticleSystem> effect = easel::ParticleSystem::create(file);
    effect->setPosition(at);
    effect->setScaleY(scaleY);
    layer.addChild(effect, 0);
}

easel::AudioEngine& audio() {
    return easel::ctx().audio();
}

}  // namespace

// --- starting

void DrawingScene::playMode() {
    const float W = deviceSize.width, H = deviceSize.height;
    const float s = g_phoneScale, c = g_phoneCircleBtnScale;
    // Has to agree with the btnMusicStop.png icon set below, as switchPlayMusic() flips flag and
    // icon together.
    play_.isMusicOn = true;
    audio().setMusicVolume(kPlayMusicVolume);
    audio().playMusic(g_selectedThemeNum == 0 ? "scene_bgm3.mp3" : "scene_bgm4.mp3", true);
    reorderChild(accLayer(), kLiftedDecorationZ);
    reorderChild(bubbleLayer(), kLiftedDecorationZ);
    play_.isOn = true;

    // A sprite without an image, anchored and placed at the origin, so that its children can use
    // scene coordinates.
    Ptr<easel::Sprite> layer = easel::Sprite::create();
    layer->setAnchorPoint({0, 0});
    layer->setPosition(0, 0);
    play_.layer = layer.get();
    addChild(layer, kPlayLayerZ, kPlayLayerTag);

    const std::string backdrop = dabble::selectedPictureImage("bg");
    const Vec2 centre{W / 2, H / 2 - float(imageDownY)};
    play_.layer->addChild(makeSprite(backdrop, centre, s));
    // A second copy of the backdrop, added to the first by its blend, makes the picture start
    // bright and settle within a second. It stays in the layer at opacity 0 until the show ends.
    Ptr<easel::Sprite> glow = makeSprite(backdrop, centre, s);
    glow->setBlendFunc(easel::BlendFunc::additive());
    glow->setOpacity(kGlowOpacity);
    glow->runAction(easel::FadeTo::create(kGlowFade, 0));
    play_.layer->addChild(glow);

    Ptr<easel::Sprite> back = makeSprite("btnBack.png", {W - 63 * s, H - 70 * s}, c);
    play_.backBtn = back.get();
    play_.layer->addChild(back, kControlsZ);
    Ptr<easel::Sprite> music = makeSprite("btnMusicStop.png", {W - 198 * s, H - 70 * s}, c);
    play_.musicBtn = music.get();
    play_.layer->addChild(music, kControlsZ);
    play_.layer->addChild(makeSprite("ruviBI.png", {94 * s, H - 60 * s}, s), kControlsZ);

    // Needs play_.layer, which receives the animated accessories.
    accAnimate();
    if (const std::optional<size_t> row = pictureRow()) {
        const PlayEffect& effect = kPlayEffects[size_t(kEffectOfPicture[*row])];
        // With H at 1000 the flower effect, share {0, 1} and offset 30, stands at (0, 1030), just
        // above the top left corner.
        const Vec2 at{W * effect.screenShare.x, H * effect.screenShare.y + effect.yOffset};
        for (const char* file : effect.files)
            if (file) addParticles(*play_.layer, file, at, effect.scaleY);
    }
    // Runs on the play layer, not on the scene, so the pending captions belong to what
    // leavePlayMode() removes with cleanup.
    play_.layer->runAction(easel::Sequence::create({
        easel::DelayTime::create(kCaptionDelay),
        easel::CallFunc::create([this] { textAni2(); }),
    }));
    tiara();
}

// A tag here is the index in the accessories list, and the same accessory placed twice yields two
// tags. accAnimate() and leavePlayMode() each work the list out anew, so the selected theme and
// picture must not change between them, or the wrong accessories would be shown again.
std::vector<int> DrawingScene::ownAccessoryTags() const {
    const std::string own = easel::format("accSS%d_%d.png", g_selectedThemeNum, g_selectedPicNum);
    std::vector<int> tags;
    for (int i = 0; i < decorations_.accessories.count(); ++i)
        if (decorations_.accessories.name(i) == own) tags.push_back(i);
    return tags;
}

// Swaps each of the picture's own accessories for an animated one at the same place. The original
// is only made transparent, not removed, so that leavePlayMode() can bring it back.
void DrawingScene::accAnimate() {
    for (int tag : ownAccessoryTags()) {
        easel::Node* accessory = decorations_.accessories.at(tag);
        if (!accessory) continue;
        // Comes before the opacity is set, as a fade still running could make the accessory
        // visible again.
        accessory->stopAllActions();
        accessory->setOpacity(0);
        Ptr<easel::Sprite> alive = AccAnimation::getInstance()->goAni(accessory->position());
        alive->setPosition(accessory->position());
        play_.layer->addChild(alive, kAccessoryFrontZ - int(alive->y()));
    }
}

void DrawingScene::textAni2() {
    // Tagged, so that leaving play mode before it comes also cancels the narration.
    Ptr<easel::Action> narration = easel::Sequence::create({
        easel::DelayTime::create(kNarrationDelay),
        easel::CallFunc::create([this] { readText(); }),
    });
    narration->setTag(kReadTextTag);
    // Runs on the scene, so removing the play layer does not end it; leavePlayMode() stops it by
    // its tag. It fires about one second after playMode(), half a second for each of the two
    // delays.
    runAction(narration);

    easel::Node* layer = childByTag(kPlayLayerTag);
    if (!layer) return;
    const float W = deviceSize.width;
    for (int line = 0; line < 2; ++line) {
        const std::string name = dabble::localised(
            easel::format("text%d_%d_%d.png", g_selectedThemeNum, g_selectedPicNum, line));
        const float drop = kCaptionLineStep * float(line);
        Ptr<easel::Sprite> caption =
            makeSprite(name, {W / 2, kCaptionStartY - drop}, g_phoneScale, {0.5f, 1});
        // Keeps the second line unseen while it waits out its 2 seconds.
        caption->setOpacity(0);
        caption->runAction(easel::Sequence::create({
            easel::DelayTime::create(kCaptionStagger * line),
            easel::Spawn::create({
                easel::EaseOut(easel::MoveTo::create(kCaptionRise, {W / 2, kCaptionRestY - drop}),
                               kCaptionEase),
                easel::FadeIn::create(kCaptionRise),
            }),
        }));
        layer->addChild(caption);
    }
}

// Every language other than Korean takes the second call.
void DrawingScene::readText() {
    if (dabble::currentLanguage() == dabble::Language::Korean)
        dabble::jniReadingSound(g_selectedThemeNum, g_selectedPicNum);
    else
        dabble::jniReadingSoundEn(g_selectedThemeNum, g_selectedPicNum);
}

// Adds the two sparkles at the table's coordinates as they are, without g_phoneScale. Outside the
// two themes, or with no play layer, it adds nothing.
void DrawingScene::tiara() {
    const std::optional<size_t> row = pictureRow();
    if (!row || !play_.layer) return;
    addParticles(*play_.layer, "tiaraTwinkle2.plist", kSparkles[*row].tiara);
    addParticles(*play_.layer, "starTwinkle1.plist", kSparkles[*row].star);
}

// --- while it runs

void DrawingScene::touchPlayMode(Vec2 p) {
    // The music button is tested only if the back button was not hit, so nothing reads it after
    // leavePlayMode() has cleared both pointers.
    if (isTouchInside6(play_.backBtn, p))
        leavePlayMode();
    else if (isTouchInside6(play_.musicBtn, p))
        switchPlayMusic();
}

// The icon shows what the next tap will do: playing music shows the stop image, paused music the
// play image. Pausing rather than stopping lets the music go on from where it was.
void DrawingScene::switchPlayMusic() {
    audio().playEffect("inKey.mp3");
    if (play_.isMusicOn) {
        audio().pauseMusic();
        play_.musicBtn->setTexture("btnMusicPlay.png");
    } else {
        audio().resumeMusic();
        play_.musicBtn->setTexture("btnMusicStop.png");
    }
    play_.isMusicOn = !play_.isMusicOn;
}

// Undoes playMode() with fixed values, not remembered ones: opacity 255, music volume 1 and
// kDecorationZ for both decoration layers. Whoever adds a change to the scene in playMode() must
// add its reversal here; whatever hangs on the play layer goes with it.
void DrawingScene::leavePlayMode() {
    audio().playEffect("outKey.mp3");
    audio().stopEffect(howTo_.narration);
    for (int tag : ownAccessoryTags())
        if (easel::Node* accessory = decorations_.accessories.at(tag)) accessory->setOpacity(255);
    audio().setMusicVolume(1.0f);
    audio().stopMusic();
    // Cancels a narration still waiting for its delay; jniStopSound() below is for one already
    // handed to the host.
    stopActionByTag(kReadTextTag);
    play_.layer->removeAllChildren(easel::Cleanup::Yes);
    removeChild(play_.layer, easel::Cleanup::Yes);
    // The three pointers refer to nodes that have just been removed, so they are cleared together;
    // tiara() checks the layer pointer before using it.
    play_.layer = play_.backBtn = play_.musicBtn = nullptr;
    reorderChild(accLayer(), kDecorationZ);
    reorderChild(bubbleLayer(), kDecorationZ);
    play_.isOn = false;
    dabble::jniStopSound();
}
