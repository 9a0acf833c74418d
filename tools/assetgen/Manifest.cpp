/*
 * Lists the pack's assets by name and kind, and answers lookups on that list. One function per
 * group of assets feeds a shared builder, which drops repeated names and keeps the order of first
 * mention. The finished list is built on first use and never changes afterwards, which lets the
 * name index and callers keep pointers into it. The generator uses the list both to decide which
 * files get a fine form and to check that a full run left nothing out.
 */
#include "Manifest.h"

#include <cstdio>
#include <set>
#include <unordered_map>

namespace assetgen {

namespace {

// The pattern must take exactly as many ints as are passed, here and in the overloads below.
// Results longer than 127 characters are cut off. For example "%d_%d_thumb.png" with 1 and 3 gives
// "1_3_thumb.png".
std::string fmt(const char* pattern, int a) {
    char buf[128];
    std::snprintf(buf, sizeof buf, pattern, a);
    return buf;
}
std::string fmt(const char* pattern, int a, int b) {
    char buf[128];
    std::snprintf(buf, sizeof buf, pattern, a, b);
    return buf;
}
std::string fmt(const char* pattern, int a, int b, int c) {
    char buf[128];
    std::snprintf(buf, sizeof buf, pattern, a, b, c);
    return buf;
}

// Collects entries for build(). The last value given to add for images and sheets is the fine-set
// flag that hasFineForm later reads.
class Builder {
  public:
    void image(const std::string& n) { add({n, AssetKind::Image, {}, true}); }
    // An image only ever drawn into the paint canvas: no fine form.
    void stamp(const std::string& n) { add({n, AssetKind::Image, {}, false}); }
    // The plain (Korean) form and the English "_en" form.
    void imageBoth(const std::string& base) {
        image(base + ".png");
        image(base + "_en.png");
    }
    // Sounds and particle definitions leave the fine-set flag out, so they get the default that
    // AssetEntry itself declares.
    void sound(const std::string& n) { add({n, AssetKind::Sound, {}}); }
    void soundBoth(const std::string& base) {
        sound(base + ".mp3");
        sound(base + "_en.mp3");
    }
    void particle(const std::string& n) { add({n, AssetKind::Particle, {}}); }
    // The frames are names inside the sheet and get no entries of their own, so findAsset does not
    // find them unless they are also listed separately.
    void sheet(const std::string& n, std::vector<std::string> frames) {
        add({n, AssetKind::SpriteSheet, std::move(frames), true});
    }
    // Moves the list out, so it is the last call on a builder.
    std::vector<AssetEntry> take() { return std::move(entries_); }

  private:
    void add(AssetEntry e) {
        // The first mention of a name wins, along with its kind and flag; a later one is ignored.
        // The set takes its own copy of the name before the entry is moved away.
        if (seen_.insert(e.name).second) entries_.push_back(std::move(e));
    }
    std::vector<AssetEntry> entries_;
    std::set<std::string> seen_;
};

void addShell(Builder& b) {
    for (const char* n :
         {"recWhite.png", "recBlack.png", "redRectangle.png", "Default1.png", "daloBi.png"})
        b.image(n);
}

void addMenu(Builder& b) {
    // These names have no extension because imageBoth adds it: "infoScreen" becomes
    // "infoScreen.png" and "infoScreen_en.png".
    for (const char* n : {"ruvititleBG", "ruvibtn1", "ruvibtn2", "ruvibtn3", "languagebtn1",
                          "infoScreen", "titlebtnG_sell"})
        b.imageBoth(n);
    b.image("tltlebtn_sell.png");
    b.image("btnInfo.png");
    b.particle("starTwinkling3.plist");
    b.sound("scene_bgm1.mp3");
    for (const char* n : {"read_ruvis_ball", "read_rirodire", "read_gallery"}) b.soundBoth(n);
    b.sound("inKey.mp3");
    b.sound("outKey.mp3");
}

void addPictureList(Builder& b) {
    for (const char* n :
         {"selectImgBg.png", "ruviBI.png", "ruviBI1.png", "whiteBg.png", "btnHome.png",
          "arrow2Left.png", "arrow2Right.png", "list4x4Bg.png", "emptyFrame1.png", "btnPrev.png",
          "btnPrev_1.png", "btnNext.png", "btnNext_1.png", "arrow3Up.png", "arrow3Down.png"})
        b.image(n);
    for (int t = 0; t < kThemes; ++t)
        for (int p = 0; p < kPicturesPerTheme; ++p) {
            // The two tests are opposites, so each picture lists exactly one large view, plus its
            // thumbnail.
            if (usesRealFull(t, p)) b.image(fmt("%d_%d_real_full.png", t, p));
            if (usesFull(t, p)) b.image(fmt("%d_%d_full.png", t, p));
            b.image(fmt("%d_%d_thumb.png", t, p));
        }
    for (const char* n : {"scene_bgm2.mp3", "btn_select_pic.mp3", "motion_thumbnail.mp3",
                          "motion_navi.mp3", "motion_move_page.mp3"})
        b.sound(n);
}

void addTracing(Builder& b) {
    for (const char* n :
         {"btnBack.png", "btnHowTo.png", "btnLight_on.png", "btnLight_off.png", "boxBar.png",
          "box0.png", "box1.png", "box2.png", "curtain1.png", "whiteShutter.png", "howToMark.png",
          "btnHow_1.png", "menu_sel_1.png", "star1.png", "star2.png"})
        b.image(n);
    // Listed as a stamp, so hasFineForm answers false for it although it is a PNG, and fineJob
    // skips the job that makes it.
    b.stamp("circle32.png");
    for (int i = 0; i < 3; ++i) {
        b.imageBoth(fmt("howToLine%d", i));
        b.soundBoth(fmt("read_sketch_howto%d", i));
    }
    for (const char* n : {"motion_color_show.mp3", "motion_draw_line.mp3", "btn_light_on_off.mp3",
                          "btn_pouder.mp3", "btn_pouder_active.mp3"})
        b.sound(n);
}

void addPictures(Builder& b) {
    for (int t = 0; t < kThemes; ++t)
        for (int p = 0; p < kPicturesPerTheme; ++p) {
            // Each pattern here must take the theme first and the picture second.
            for (const char* k : {"%d_%d_outline.png", "%d_%d_color.png", "%d_%d_white_bg.png",
                                  "%d_%d_bg.png", "accS%d_%d.png", "accSS%d_%d.png"})
                b.image(fmt(k, t, p));
            for (int line = 0; line < 2; ++line) {
                b.image(fmt("text%d_%d_%d.png", t, p, line));
                b.image(fmt("text%d_%d_%d_en.png", t, p, line));
            }
        }
}

void addColouring(Builder& b) {
    for (const char* n :
         {"circle6.png", "btnCamera.png", "btnPlay.png", "depth1Menu.png", "depth2Bg.png",
          "menu_sel.png", "aniFocus.png", "sideEraserBar.png", "sideEraserBtn.png", "popAcc.png",
          "btnDone.png", "hand.png", "btnMusicStop.png", "btnMusicPlay.png"})
        b.image(n);
    for (const char* n : {"circle20.png", "crayon32.png", "circle80.png", "eraserBar.png"})
        b.stamp(n);
    for (int i = 0; i < 3; ++i) b.image(fmt("menu0_%d.png", i));
    for (int k = 0; k < kCrayonColours; ++k) b.image(fmt("menu1_%d.png", k));
    // Each twinkle colour needs a pair under the same index: the menu image, which has a fine
    // form, and the stamp, which has none.
    for (int k = 0; k < kTwinkleColours; ++k) {
        b.image(fmt("menu2_%d.png", k));
        b.stamp(fmt("circle_tw%d.png", k));
    }
    for (int k = 0; k < kAccessories; ++k) {
        b.image(fmt("acc%d.png", k));
        b.image(fmt("acc%d_1.png", k));
    }
    for (int k = 0; k < kBubbles; ++k) b.image(fmt("bubble%d.png", k));
    for (int i = 0; i < 10; ++i) {
        b.imageBoth(fmt("howToColor%d", i));
        b.soundBoth(fmt("read_color_howto%d", i));
    }
    b.sheet("aniPop.plist", {"pop0.png", "pop1.png", "pop2.png", "pop3.png"});
    for (const char* n : {"lightParticle1.plist", "pouder.plist", "eraserBar1.plist"})
        b.particle(n);
    for (const char* n : {"btn_depth1.mp3", "btn_camera.mp3", "btn_scroll.mp3",
                          "btn_create_acc.mp3", "btn_remove_acc.mp3", "btn_remove_bubble.mp3",
                          "motion_draw_color.mp3", "motion_eraser.mp3", "motion_pouder_color.mp3"})
        b.sound(n);
}

void addPlayMode(Builder& b) {
    for (const char* n :
         {"flower0.plist", "flower1.plist", "flower2.plist", "sunny4.plist", "effectStar0.plist",
          "effect1.plist", "tiaraTwinkle2.plist", "starTwinkle1.plist"})
        b.particle(n);
    b.sound("scene_bgm3.mp3");
    b.sound("scene_bgm4.mp3");
    // Accessory animation parts.
    for (const char* n :
         {"accS0_0_0.png", "accS0_0_1.png", "accS0_4_1.png", "accS0_6_0.png", "accS0_6_1.png",
          "accS0_6_2.png", "accS1_2_1.png", "accS1_4_0.png", "accS1_4_1.png", "accS1_4_2.png",
          "accS1_6_0.png", "accS1_6_1.png", "accS1_6_2.png", "accS1_6_3.png", "accSS0_5.png",
          "accSS0_8.png", "accSS1_2.png"})
        b.image(n);
    for (int i = 0; i < 4; ++i) b.image(fmt("accS0_2_%d.png", i));
    for (int i = 0; i < 7; ++i) b.image(fmt("accS1_1_%d.png", i));
    std::vector<std::string> fireworks, rainbow, birds;
    for (int i = 0; i < 10; ++i) fireworks.push_back(fmt("firework0%d.png", i));
    // This loop includes 10, giving eleven frames where the loops beside it give ten. The zero is
    // part of the pattern and not padding, so the last name is "rainbow_010.png".
    for (int i = 0; i <= 10; ++i) rainbow.push_back(fmt("rainbow_0%d.png", i));
    for (int i = 0; i < 10; ++i) birds.push_back(fmt("bird%d.png", i));
    b.sheet("aniFireWork.plist", fireworks);
    b.sheet("rainbow.plist", rainbow);
    b.sheet("ballonLine.plist", {"balloonLine0.png", "balloonLine1.png"});
    b.sheet("aniBird.plist", birds);
}

void addGallery(Builder& b) {
    for (const char* n :
         {"gallerySelectBg.png", "galleryListBg.png", "btnDelete.png", "emptyThumb.png",
          "emptyThumb_1.png", "emptyFrame.png", "emptyFrame_1.png"})
        b.image(n);
    for (const char* n : {"btnGoDancing", "btnGoRirodire", "isDelete"}) b.imageBoth(n);
}

// Narrations the desktop player's host plays: the information narration and one story per
// picture, in each language.
void addHostNarrations(Builder& b) {
    b.soundBoth("host_info");
    for (int t = 0; t < kThemes; ++t)
        for (int p = 0; p < kPicturesPerTheme; ++p) b.soundBoth(fmt("host_story_%d_%d", t, p));
}

// The order of these calls is the order of the manifest, and decides which entry stays if two
// groups name the same file.
std::vector<AssetEntry> build() {
    Builder b;
    addShell(b);
    addMenu(b);
    addPictureList(b);
    addTracing(b);
    addPictures(b);
    addColouring(b);
    addPlayMode(b);
    addGallery(b);
    addHostNarrations(b);
    return b.take();
}

}  // namespace

// True for picture 0 of every theme, picture 9 of theme 0 and picture 6 of theme 1. So (0, 9) is
// listed as "0_9_real_full.png", while (1, 9) is listed as "1_9_full.png". Changing the rule
// changes which file names the manifest expects.
bool usesRealFull(int theme, int picture) {
    return picture == 0 || (theme == 0 && picture == 9) || (theme == 1 && picture == 6);
}

bool usesFull(int theme, int picture) {
    return !usesRealFull(theme, picture);
}

// Built on the first call; later calls return the same vector, so references and pointers to
// entries stay valid.
const std::vector<AssetEntry>& manifest() {
    static const std::vector<AssetEntry> entries = build();
    return entries;
}

const AssetEntry* findAsset(const std::string& name) {
    // The index stores pointers into the manifest's vector, which works because that vector is
    // never modified. Only exact names are found: one with a directory in front gives null.
    static const std::unordered_map<std::string, const AssetEntry*> index = [] {
        std::unordered_map<std::string, const AssetEntry*> m;
        for (const AssetEntry& e : manifest()) m[e.name] = &e;
        return m;
    }();
    const auto it = index.find(name);
    return it == index.end() ? nullptr : it->second;
}

bool hasFineForm(const std::string& fileName) {
    // The manifest's flag decides for listed names; others go by extension. "aniPop.png" is not
    // listed and gets true from its ending, which agrees with the flag of "aniPop.plist", so a job
    // making both can have a fine copy.
    if (const AssetEntry* entry = findAsset(fileName)) return entry->inFineSet;
    return fileName.ends_with(".png");
}

const char* kindName(AssetKind kind) {
    switch (kind) {
        case AssetKind::Image:
            return "image";
        case AssetKind::Sound:
            return "sound";
        case AssetKind::Particle:
            return "particle definition";
        case AssetKind::SpriteSheet:
            return "sprite sheet";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new kind is not handled.
    return "asset";
}

}  // namespace assetgen
