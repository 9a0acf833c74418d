// Saving a picture with the camera button and continuing it from the gallery, played on the
// launched app with the generated asset pack and the SQLite store in a temporary data directory.
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

#include "AppHarness.h"
#include "FaultInjection.h"
#include "TempDirectory.h"
#include "colouring/DrawingScene.h"
#include "easel/director.h"
#include "easel/png.h"
#include "easel/texture.h"
#include "gallery/GalleryListScene.h"
#include "picturelist/DrawingListScene.h"
#include "shell/Globals.h"
#include "store/ArtworkKeys.h"
#include "store/ArtworkStore.h"

namespace dabble::test {
namespace {

namespace fs = std::filesystem;
using easel::Vec2;

class SavingTest : public ::testing::Test {
  protected:
    void launch(easel::Size frame = {720, 1280}) {
        app_ = std::make_unique<AppHarness>(framedAt(frame));
        ASSERT_TRUE(app_->launch());
    }
    // A new picture of the theme in the colouring scene, past its opening moves.
    void openNew(int theme, int picture) {
        // The choice goes through these globals, so they are set before run() creates the scene;
        // clearing the gallery flag also undoes an earlier reopen().
        g_selectedThemeNum = theme;
        g_selectedPicNum = picture;
        g_isFromGallery = false;
        run();
    }
    // The saved entry at a record index, as the gallery list opens it.
    void reopen(int theme, int recordIndex) {
        // The index is the place in the list, which differs from the gallery number once an
        // earlier entry has been deleted. The picture number is not set here: the tests check that
        // reopening restores it from the entry.
        g_selectedThemeNum = theme;
        g_selectedGalleryPicNum = recordIndex;
        g_isFromGallery = true;
        run();
    }
    void run() {
        h().runScene(DrawingScene::scene());
        h().advance(1.5);
    }

    Harness& h() { return app_->engine(); }
    DrawingScene& scene() {
        auto* layer = h().findNode<DrawingScene>();
        EXPECT_NE(layer, nullptr);
        return *layer;
    }
    void pressCamera() {
        const float s = g_phoneScale;
        app_->tapDesign({deviceSize.width - 198 * s, deviceSize.height - 70 * s});
    }
    ArtworkStore artwork() {
        return ArtworkStore(h().store(), h().context().files(), h().context().log());
    }
    [[nodiscard]] fs::path file(const std::string& name) const {
        return fs::path(app_->engine().dataDir()) / name;
    }
    easel::Image image(const std::string& name) {
        std::ifstream in(file(name), std::ios::binary);
        std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        auto decoded = easel::decodePng(bytes);
        EXPECT_TRUE(decoded) << name;
        return decoded.value_or(easel::Image{});
    }
    // Log lines from `from` on that are among the given texts, in the order they came.
    std::vector<std::string> linesAmong(size_t from, const std::vector<std::string>& texts) {
        std::vector<std::string> seen;
        const auto& lines = h().log().lines();
        for (size_t i = from; i < lines.size(); ++i)
            for (const std::string& t : texts)
                if (lines[i] == t) seen.push_back(t);
        return seen;
    }
    // Frames go by, in real time too, until a save on the worker has been delivered.
    void advanceUntilDelivered() {
        for (int frame = 0; frame < 3000 && scene().isSaving(); ++frame) {
            h().advance(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Places a decoration the way reopening does, so saving can be checked on its own.
    static void addDecoration(DecorationList& list, const std::string& name, Vec2 at) {
        auto sprite = easel::Sprite::create(name);
        sprite->setPosition(at);
        list.place(sprite, name);
    }

    std::unique_ptr<AppHarness> app_;
};

easel::Color4B pixelAt(const easel::Image& image, int x, int yFromTop) {
    // Four bytes per pixel, rows from the top: (214, 1180) in a 720 wide image starts at (1180 *
    // 720 + 214) * 4 = 3399256.
    const uint8_t* p = &image.rgba[(size_t(yFromTop) * image.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// --- a disk that fails

// Every sync fails, as on a failing disk, then the disk recovers: no press while it fails is
// reported or flashed as a save, the list keeps what it had, and the next press saves.
TEST_F(SavingTest, APressWhoseSaveFailsFlashesNothingAndTheNextPressSaves) {
    auto faults = std::make_shared<FaultPlan>();
    HarnessOptions options = framedAt({720, 1280});
    options.faults = faults;
    app_ = std::make_unique<AppHarness>(options);
    ASSERT_TRUE(app_->launch());
    openNew(1, 4);
    ASSERT_TRUE(h().store().setInteger(keys::galleryPlus(1), 6));
    ASSERT_TRUE(h().store().flush());

    for (const easel::FileStep step : {easel::FileStep::sync, easel::FileStep::write}) {
        faults->failEvery(step);
        pressCamera();
        EXPECT_FALSE(scene().isFlashing());
        EXPECT_FALSE(h().logged("save done: gallery number 6"));
        EXPECT_TRUE(h().logged("save failed"));
        EXPECT_EQ(h().store().integer(keys::entryCount(1)), 0);
        faults->clear();
        h().advance(0.6);
    }
    EXPECT_FALSE(fs::exists(file("imgF6.png")));  // a save that failed before its commit

    pressCamera();
    EXPECT_TRUE(scene().isFlashing());
    EXPECT_TRUE(h().logged("save done: gallery number 6"));
    EXPECT_EQ(h().store().string(keys::entryName(1, 0)), "6");
    EXPECT_TRUE(fs::exists(file("imgF6.png")));
}

// The store file is lost after two saves (moved aside as damaged, say): the next launch lists
// both pictures again, each as the picture it shows, found by its outline.
TEST_F(SavingTest, PicturesWhoseStoreWasLostComeBackAsThePicturesTheyShow) {
    TempDir data("dabble-recover");
    for (const easel::Size frame : {easel::Size{720, 1280}, easel::Size{480, 800}}) {
        SCOPED_TRACE(frame.width);
        HarnessOptions options = framedAt(frame);
        options.dataDir = data.path() + "/" + std::to_string(int(frame.width));
        app_ = std::make_unique<AppHarness>(options);
        ASSERT_TRUE(app_->launch());
        for (const int picture : {6, 2}) {
            openNew(1, picture);
            pressCamera();
            h().advance(0.6);
        }
        app_.reset();
        for (const char* file : {"/store.sqlite", "/store.sqlite-wal", "/store.sqlite-shm"})
            fs::remove(options.dataDir + file);

        app_ = std::make_unique<AppHarness>(options);
        ASSERT_TRUE(app_->launch());
        EXPECT_TRUE(h().logged("recovered 2 saved pictures of theme 1"));
        const GalleryListing listing = artwork().list(1);
        EXPECT_EQ(listing.names, (std::vector<std::string>{"0", "1"}));
        EXPECT_EQ(artwork().read(1, 0).pictureNumber, 6);
        EXPECT_EQ(artwork().read(1, 1).pictureNumber, 2);
        app_.reset();
    }
}

// --- a save on a worker

// Holds a save's first file write until the test lets it go, so that the save stays under way on
// its worker for as long as the test needs.
class WriteGate final : public easel::FileFaults {
  public:
    bool fails(easel::FileStep step) override {
        if (step != easel::FileStep::write) return false;
        std::unique_lock lock(mutex_);
        reached_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
        return false;
    }
    [[nodiscard]] bool waitUntilReached() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(30), [this] { return reached_; });
    }
    void open() {
        const std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool reached_ = false, open_ = false;
};

class SavingOnAWorker : public SavingTest {
  protected:
    void SetUp() override {
        HarnessOptions options = framedAt({720, 1280});
        options.hostSettings["savesInBackground"] = "1";
        app_ = std::make_unique<AppHarness>(options);
        ASSERT_TRUE(app_->launch());
        openNew(0, 3);
        h().context().files().setFaults(gate_);
    }
    std::shared_ptr<WriteGate> gate_ = std::make_shared<WriteGate>();
};

TEST_F(SavingOnAWorker, TheFlashFollowsTheCommitAndAPressMeanwhileDoesNothing) {
    pressCamera();
    ASSERT_TRUE(gate_->waitUntilReached());
    EXPECT_TRUE(scene().isSaving());
    EXPECT_FALSE(scene().isFlashing());
    h().advance(0.2);
    h().audio().clear();
    pressCamera();  // swallowed while the first is under way, without a sound
    EXPECT_EQ(countEffect(h().audio(), "btn_camera.mp3"), 0);
    EXPECT_FALSE(h().logged("save done"));
    EXPECT_FALSE(scene().isFlashing());

    gate_->open();
    advanceUntilDelivered();
    EXPECT_TRUE(scene().isFlashing());
    EXPECT_EQ(h().log().count("save done: gallery number 0"), 1);
    EXPECT_EQ(h().store().integer(keys::entryCount(0)), 1);
    EXPECT_TRUE(fs::exists(file("img0.png")));

    h().advance(0.6);  // the flash has faded: the next press saves the next number
    pressCamera();
    advanceUntilDelivered();
    EXPECT_EQ(h().log().count("save done: gallery number 1"), 1);
    EXPECT_EQ(h().store().integer(keys::entryCount(0)), 2);
}

// The back button, or the app going to the background, while a save is under way: the save
// still lands, exactly once, before the screen goes.
TEST_F(SavingOnAWorker, LeavingTheScreenOrTheForegroundFinishesTheSaveExactlyOnce) {
    for (const bool leave : {false, true}) {
        SCOPED_TRACE(leave ? "back button" : "background");
        const int before = h().store().integer(keys::entryCount(0));
        pressCamera();
        ASSERT_TRUE(gate_->waitUntilReached());
        std::thread opener([this] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            gate_->open();
        });
        if (leave) {
            const float s = g_phoneScale;
            app_->tapDesign({70 * s, deviceSize.height - 70 * s});
            h().advance(1.5);
        } else {
            app_->background(0.5);
        }
        opener.join();
        EXPECT_EQ(h().store().integer(keys::entryCount(0)), before + 1);
        EXPECT_EQ(h().log().count("save done: gallery number " + std::to_string(before)), 1);
        if (!leave) {
            EXPECT_FALSE(scene().isSaving());
            gate_ = std::make_shared<WriteGate>();
            h().context().files().setFaults(gate_);
            h().advance(0.6);
        }
    }
}

// A save on the worker that fails at any one of its writes, syncs and renames, the images' or
// the store commit's, is delivered as a failure: no flash, "save failed", nothing listed. Each
// step is failed in turn, counted from a save that worked; the next press saves.
TEST_F(SavingTest, ASaveOnTheWorkerThatFailsAtAnyStepFlashesNothingAndTheNextPressSaves) {
    auto faults = std::make_shared<FaultPlan>();
    HarnessOptions options = framedAt({720, 1280});
    options.hostSettings["savesInBackground"] = "1";
    options.sqliteStore = true;
    options.faults = faults;
    app_ = std::make_unique<AppHarness>(options);
    ASSERT_TRUE(app_->launch());
    openNew(0, 5);

    auto saveAndWaitForTheFlashToEnd = [&] {
        pressCamera();
        advanceUntilDelivered();
        const bool flashed = scene().isFlashing();
        h().advance(0.6);
        return flashed;
    };
    faults->clear();
    ASSERT_TRUE(saveAndWaitForTheFlashToEnd());
    const std::pair<easel::FileStep, const char*> kinds[] = {{easel::FileStep::write, "write"},
                                                             {easel::FileStep::sync, "sync"},
                                                             {easel::FileStep::rename, "rename"}};
    std::vector<std::pair<easel::FileStep, int>> steps;
    for (const auto& [kind, name] : kinds) {
        EXPECT_GT(faults->seen(kind), 0) << name;
        for (int n = 1; n <= faults->seen(kind); ++n) steps.emplace_back(kind, n);
    }

    for (const auto& [kind, n] : steps) {
        SCOPED_TRACE(std::string(kind == easel::FileStep::write  ? "write "
                                 : kind == easel::FileStep::sync ? "sync "
                                                                 : "rename ") +
                     std::to_string(n));
        const int listed = h().store().integer(keys::entryCount(0));
        const int failedBefore = h().log().count("save failed");
        faults->clear();
        faults->failNth(kind, n);
        EXPECT_FALSE(saveAndWaitForTheFlashToEnd());
        EXPECT_EQ(faults->failures(), 1);
        EXPECT_EQ(h().log().count("save failed"), failedBefore + 1);
        EXPECT_EQ(h().store().integer(keys::entryCount(0)), listed);
    }

    faults->clear();
    const int listed = h().store().integer(keys::entryCount(0));
    EXPECT_TRUE(saveAndWaitForTheFlashToEnd());
    EXPECT_EQ(h().store().integer(keys::entryCount(0)), listed + 1);
}

// --- the first save of each theme

struct FirstSave {
    // One row for each theme: the file names differ by an "F", and so do the expected log lines.
    int theme;
    const char* canvasFile;
    const char* screenFile;
    std::vector<std::string> log;
};

class FirstSaveTest : public SavingTest, public ::testing::WithParamInterface<FirstSave> {};

TEST_P(FirstSaveTest, WritesBothImagesAndTheEntryWithGalleryNumberZeroInTheLoggedOrder) {
    const FirstSave& c = GetParam();
    launch();
    openNew(c.theme, 3);
    // Marks the end of the log so far, so that lines from launching and opening are not taken for
    // lines of the save.
    const size_t logStart = h().log().lines().size();
    pressCamera();

    EXPECT_TRUE(fs::exists(file(c.canvasFile)));
    EXPECT_TRUE(fs::exists(file(c.screenFile)));
    EXPECT_EQ(image(c.canvasFile).width, 720);
    EXPECT_EQ(image(c.screenFile).height, 1280);
    // The first entry gets gallery number 0, stored as text, while the picture and the counts are
    // stored as integers.
    EXPECT_EQ(h().store().string(keys::entryName(c.theme, 0)), "0");
    EXPECT_EQ(h().store().integer(keys::entryPicture(c.theme, 0)), 3);
    EXPECT_EQ(h().store().integer(keys::entryCount(c.theme)), 1);
    EXPECT_EQ(h().store().integer(keys::galleryPlus(c.theme)), 1);
    EXPECT_EQ(h().store().integer(keys::simplePlus(c.theme)), 1);
    // Nothing placed: both counts are written as 0 all the same.
    EXPECT_EQ(h().store().string(keys::accessoryCount(c.theme, 0)), "0");
    EXPECT_EQ(h().store().string(keys::bubbleCount(c.theme, 0)), "0");
    // The search list holds the lines of both themes. "num :0" is expected only for theme 0 and
    // "savePic() [num] : 0" only for theme 1, so a line appearing in the wrong theme fails the
    // comparison too.
    EXPECT_EQ(linesAmong(logStart, {"takeScreenShot1() [num] : 0", "SaveACC!~~~~~", "num :0",
                                    "save g_selectedPicNum  :  3", "saveBubble() [num] : 0",
                                    "savePic() [num] : 0", "takeScreenShot() [num] : 0"}),
              c.log);
    // The other theme's gallery is untouched.
    EXPECT_EQ(h().store().integer(keys::entryCount(1 - c.theme)), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Themes, FirstSaveTest,
    ::testing::Values(FirstSave{0,
                                "rtx0.png",
                                "img0.png",
                                {"takeScreenShot1() [num] : 0", "SaveACC!~~~~~", "num :0",
                                 "save g_selectedPicNum  :  3", "saveBubble() [num] : 0",
                                 "takeScreenShot() [num] : 0"}},
                      FirstSave{1,
                                "rtxF0.png",
                                "imgF0.png",
                                {"takeScreenShot1() [num] : 0", "SaveACC!~~~~~",
                                 "save g_selectedPicNum  :  3", "saveBubble() [num] : 0",
                                 "savePic() [num] : 0", "takeScreenShot() [num] : 0"}}),
    [](const auto& info) { return info.param.theme == 0 ? "Dancing" : "Fairy"; });

// --- flash, decorations and what the images show

TEST_F(SavingTest, TheCameraDoesNothingDuringTheFlashAndSavesTheNextNumberAfterIt) {
    launch();
    openNew(0, 1);
    pressCamera();
    EXPECT_TRUE(scene().isFlashing());
    h().advance(0.2);
    pressCamera();
    EXPECT_EQ(h().store().integer(keys::entryCount(0)), 1);
    EXPECT_EQ(countEffect(h().audio(), "btn_camera.mp3"), 1);

    h().advance(0.4);
    EXPECT_FALSE(scene().isFlashing());
    pressCamera();
    EXPECT_EQ(h().store().integer(keys::entryCount(0)), 2);
    EXPECT_EQ(h().store().string(keys::entryName(0, 1)), "1");
    EXPECT_TRUE(fs::exists(file("rtx1.png")));
    EXPECT_TRUE(fs::exists(file("img1.png")));
}

// A screen that has settled has made its two capture targets before the first press, and its
// save draws the canvas image a press on a screen that had to make them at once draws.
TEST_F(SavingTest, ASettledScreenSavesIntoTargetsMadeAheadTheImageAPressMakingThemSaves) {
    launch();
    openNew(0, 2);
    EXPECT_FALSE(scene().hasCaptureTargets());
    pressCamera();
    openNew(0, 2);
    h().advance(1.5);  // three seconds in
    EXPECT_TRUE(scene().hasCaptureTargets());
    pressCamera();
    ASSERT_EQ(h().store().integer(keys::entryCount(0)), 2);
    const easel::Image madeAtThePress = image("rtx0.png"), madeAhead = image("rtx1.png");
    EXPECT_EQ(madeAhead.width, 720);
    EXPECT_EQ(madeAhead.rgba, madeAtThePress.rgba);
}

// Closing the app saves a changed picture as the camera does, without the flash, and only once.
TEST_F(SavingTest, ClosingSavesAChangedPictureOnceWithoutTheFlash) {
    launch();
    openNew(0, 2);
    auto closeAndCount = [&] {
        scene().keepWorkOnClose();
        return artwork().count(0);
    };
    auto rub = [&](float y) {
        h().dragScene({{200, y}, {260, y}, {500, y + 60}}, 0.3);
        h().advance(0.6);
    };
    EXPECT_EQ(closeAndCount(), 0) << "an untouched picture keeps nothing";
    rub(700);
    EXPECT_EQ(closeAndCount(), 1);
    EXPECT_TRUE(
        h().log().contains("closing: the changed picture was saved to the gallery of theme 0"));
    EXPECT_TRUE(h().log().contains("takeScreenShot() [num] : 0"));
    EXPECT_FALSE(scene().isFlashing());
    EXPECT_EQ(closeAndCount(), 1) << "saved: nothing more to keep";
    rub(900);
    pressCamera();
    h().advance(0.6);
    EXPECT_EQ(closeAndCount(), 2) << "the camera saved it";
    rub(500);
    scene().undo();
    EXPECT_EQ(closeAndCount(), 2) << "back as saved";
}

// The gallery shows the picture, not the show or the how-to overlay that stood over it.
TEST_F(SavingTest, ClosingInPlayModeOrTheHowToOverlaySavesThePictureWithoutThem) {
    const struct {
        const char* name;
        void (DrawingScene::*open)();
    } cases[] = {{"play mode", &DrawingScene::playMode},
                 {"the how-to overlay", &DrawingScene::howToMode}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        launch();
        openNew(0, 2);
        h().advance(3.0);  // the colour hint comes and goes
        h().dragScene({{200, 700}, {260, 700}, {500, 760}}, 0.3);
        pressCamera();
        h().advance(1.0);
        h().dragScene({{200, 300}, {260, 300}, {500, 360}}, 0.3);
        h().advance(0.6);
        (scene().*c.open)();
        h().advance(2.0);
        scene().keepWorkOnClose();
        ASSERT_EQ(artwork().count(0), 2);
        const easel::Image byCamera = image(keys::screenImageFile(0, "0"));
        const easel::Image onClose = image(keys::screenImageFile(0, "1"));
        ASSERT_EQ(byCamera.rgba.size(), onClose.rgba.size());
        // The top bar and the upper half of the picture stand the same in both: the second rub
        // lies below, and so do the stars that trail the step highlight.
        const size_t upperHalf = size_t(byCamera.width) * 4 * 600;
        int differing = 0;
        for (size_t i = 0; i < upperHalf; i += 4)
            differing +=
                !std::equal(byCamera.rgba.begin() + long(i), byCamera.rgba.begin() + long(i) + 3,
                            onClose.rgba.begin() + long(i));
        EXPECT_EQ(differing, 0);
    }
}

TEST_F(SavingTest, StoresEveryDecorationsNameAndPositionExactly) {
    launch();
    openNew(0, 2);
    DrawingScene& s = scene();
    addDecoration(s.accDecorations(), "acc5_1.png", {100.25f, 200.5f});
    addDecoration(s.accDecorations(), "accSS0_2.png", {333, 444});
    addDecoration(s.bubbleDecorations(), "bubble2.png", {512.75f, 640});
    pressCamera();

    const SavedPicture saved = artwork().read(0, 0);
    EXPECT_EQ(saved.accessories, (std::vector<Decoration>{{"acc5_1.png", {100.25f, 200.5f}},
                                                          {"accSS0_2.png", {333, 444}}}));
    EXPECT_EQ(saved.bubbles, (std::vector<Decoration>{{"bubble2.png", {512.75f, 640}}}));
}

TEST_F(SavingTest, TheScreenImageShowsTheOpenMenuAndNotTheFlash) {
    launch();
    openNew(0, 0);
    // The step-0 menu stands raised at the bottom after the opening move.
    const easel::Color4B menuPixel = h().screenPixel(214, 1280 - 100);
    // Both reference pixels must be taken before the press, because the flash covers the screen
    // afterwards.
    const easel::Color4B topBarPixel = h().screenPixel(70, 70);
    pressCamera();
    h().advance(0.1);  // the flash is on screen now
    // Proves that the flash really changes this spot; otherwise the comparison with the saved
    // image would say nothing.
    EXPECT_NE(h().screenPixel(214, 1280 - 100), menuPixel);

    const easel::Image shot = image("img0.png");
    const easel::Color4B saved = pixelAt(shot, 214, 1280 - 100);
    // Only the colours are compared; alpha is left out of the check.
    EXPECT_EQ((std::array{saved.r, saved.g, saved.b}),
              (std::array{menuPixel.r, menuPixel.g, menuPixel.b}));
    const easel::Color4B bar = pixelAt(shot, 70, 70);
    EXPECT_EQ((std::array{bar.r, bar.g, bar.b}),
              (std::array{topBarPixel.r, topBarPixel.g, topBarPixel.b}));
}

TEST_F(SavingTest, CapturesLeaveTheSceneOnceWrittenAndTheFlashOnceFaded) {
    launch();
    openNew(0, 0);
    const size_t children = scene().children().size();
    for (int i = 0; i < 3; ++i) {
        pressCamera();
        h().advance(0.6);
    }
    EXPECT_EQ(h().store().integer(keys::entryCount(0)), 3);
    EXPECT_EQ(scene().children().size(), children);
    EXPECT_EQ(scene().whiteSheet(), nullptr);
}

// --- a save that cannot be written

TEST_F(SavingTest, AnImageThatCannotBeWrittenStoresNothingShowsNoFlashAndTheNextSaveWorks) {
    launch();
    openNew(0, 5);
    // A directory in the way of the screen image makes its atomic write fail, even for root.
    fs::create_directory(file("img0.png"));
    const size_t logStart = h().log().lines().size();
    pressCamera();

    EXPECT_FALSE(scene().isFlashing());
    EXPECT_EQ(h().store().integer(keys::entryCount(0)), 0);
    EXPECT_EQ(h().store().integer(keys::galleryPlus(0)), 0);
    EXPECT_EQ(h().store().integer(keys::simplePlus(0)), 0);
    EXPECT_EQ(h().store().string(keys::entryName(0, 0)), "");
    bool failureLogged = false;
    const std::vector<std::string> lines = h().log().lines();
    for (size_t i = logStart; i < lines.size(); ++i)
        failureLogged |= lines[i].find("nothing was saved") != std::string::npos;
    EXPECT_TRUE(failureLogged);

    // The store on disk holds what it held before: a fresh launch finds no entry.
    app_->relaunch();
    EXPECT_EQ(h().store().integer(keys::entryCount(0)), 0);

    fs::remove(file("img0.png"));
    openNew(0, 5);
    pressCamera();
    EXPECT_TRUE(scene().isFlashing());
    EXPECT_EQ(h().store().integer(keys::entryCount(0)), 1);
    EXPECT_EQ(h().store().string(keys::entryName(0, 0)), "0");
    EXPECT_TRUE(fs::is_regular_file(file("img0.png")));
}

// --- reopening

TEST_F(SavingTest, AReopenedPictureComesBackWithItsCanvasAndDecorationsAndSavesAsANewEntry) {
    launch();
    openNew(0, 6);
    DrawingScene& first = scene();
    // A clear patch in the canvas shows the colour layer through it.
    first.canvas()->clear({1, 1, 1, 0});
    addDecoration(first.accDecorations(), "acc3_1.png", {200, 500});
    addDecoration(first.bubbleDecorations(), "bubble1.png", {400, 900});
    pressCamera();
    h().advance(0.6);
    const auto firstCanvasBytes = fs::file_size(file("rtx0.png"));

    reopen(0, 0);
    DrawingScene& again = scene();
    EXPECT_EQ(g_selectedPicNum, 6);
    EXPECT_EQ(again.reopenedGalleryNum(), 0);
    EXPECT_TRUE(h().logged("LoadAccBubble!~~~~~"));
    ASSERT_EQ(again.accDecorations().names(), std::vector<std::string>{"acc3_1.png"});
    ASSERT_EQ(again.bubbleDecorations().names(), std::vector<std::string>{"bubble1.png"});
    EXPECT_EQ(again.accDecorations().at(0)->position(), (Vec2{200, 500}));
    EXPECT_FLOAT_EQ(again.bubbleDecorations().at(0)->scaleX(), g_phoneScale);
    EXPECT_FALSE(again.isLightOn());
    h().advance(1.0);
    EXPECT_FALSE(again.isLightOn()) << "a reopened picture shows no colour hint by itself";

    // The restored canvas is the flattened canvas image, opaque everywhere.
    std::vector<uint8_t> px(4);
    again.canvas()->readPixels(360, 640, 1, 1, px.data());
    const easel::Image savedCanvas = image("rtx0.png");
    const easel::Color4B savedPixel = pixelAt(savedCanvas, 360, 1280 - 1 - 640);
    EXPECT_EQ((std::array{px[0], px[1], px[2], px[3]}),
              (std::array{savedPixel.r, savedPixel.g, savedPixel.b, uint8_t(255)}));

    pressCamera();
    EXPECT_EQ(h().store().integer(keys::entryCount(0)), 2);
    EXPECT_EQ(h().store().string(keys::entryName(0, 1)), "1");
    EXPECT_EQ(h().store().integer(keys::entryPicture(0, 1)), 6);
    // The new canvas image has the earlier one as its background; the old entry is untouched.
    const easel::Color4B resaved = pixelAt(image("rtx1.png"), 360, 1280 - 1 - 640);
    EXPECT_EQ((std::array{resaved.r, resaved.g, resaved.b}),
              (std::array{savedPixel.r, savedPixel.g, savedPixel.b}));
    EXPECT_EQ(fs::file_size(file("rtx0.png")), firstCanvasBytes);
    EXPECT_EQ(h().store().string(keys::entryName(0, 0)), "0");
    EXPECT_EQ(artwork().read(0, 1).accessories, artwork().read(0, 0).accessories);
}

TEST_F(SavingTest, AFairyEntryReadsOnlyItsOwnKeysAndFiles) {
    launch();
    openNew(1, 8);
    addDecoration(scene().accDecorations(), "acc1_1.png", {150, 300});
    pressCamera();
    h().advance(0.6);
    // A dancing entry with other numbers must not leak into the fairy reopening.
    openNew(0, 2);
    pressCamera();
    h().advance(0.6);

    reopen(1, 0);
    EXPECT_EQ(g_selectedPicNum, 8);
    EXPECT_EQ(scene().accDecorations().names(), std::vector<std::string>{"acc1_1.png"});
    EXPECT_TRUE(scene().bubbleDecorations().names().empty());
}

TEST_F(SavingTest, DecorationsAreFoundByGalleryNumberAfterAnEarlierEntryWasDeleted) {
    launch();
    openNew(0, 1);
    pressCamera();
    h().advance(0.6);
    openNew(0, 2);
    addDecoration(scene().bubbleDecorations(), "bubble0.png", {300, 700});
    pressCamera();
    h().advance(0.6);
    ASSERT_TRUE(artwork().remove(0, 0));

    reopen(0, 0);  // the second save, now at record index 0
    EXPECT_EQ(scene().reopenedGalleryNum(), 1);
    EXPECT_EQ(g_selectedPicNum, 2);
    EXPECT_EQ(scene().bubbleDecorations().names(), std::vector<std::string>{"bubble0.png"});
    EXPECT_TRUE(scene().accDecorations().names().empty());
}

TEST_F(SavingTest, AMissingCanvasImageReopensOnWhiteWithTheDecorationsAndCanBeSavedAgain) {
    launch();
    openNew(0, 4);
    addDecoration(scene().accDecorations(), "acc2_1.png", {250, 600});
    pressCamera();
    h().advance(0.6);
    fs::remove(file("rtx0.png"));

    reopen(0, 0);
    DrawingScene& s = scene();
    EXPECT_TRUE(h().logged("reopen: the canvas image " + file("rtx0.png").string() +
                           " is missing or unreadable; the picture goes on from a white canvas"));
    std::vector<uint8_t> px(4);
    s.canvas()->readPixels(360, 640, 1, 1, px.data());
    EXPECT_EQ((std::array{px[0], px[1], px[2], px[3]}),
              (std::array<uint8_t, 4>{255, 255, 255, 255}));
    EXPECT_EQ(s.accDecorations().names(), std::vector<std::string>{"acc2_1.png"});
    h().advance(1.0);
    EXPECT_FALSE(s.isLightOn());

    pressCamera();
    EXPECT_EQ(h().store().integer(keys::entryCount(0)), 2);
    EXPECT_TRUE(fs::exists(file("rtx1.png")));
}

TEST_F(SavingTest, AReopenedAccessoryIsDraggedOffLikeAFreshOneAndTheRestRenumber) {
    launch();
    openNew(0, 3);
    for (int j = 0; j < 3; ++j)
        addDecoration(scene().accDecorations(), easel::format("acc%d_1.png", j),
                      {200.0f + 150 * j, 700});
    pressCamera();
    h().advance(0.6);

    reopen(0, 0);
    // The accessory step, then a drag from the middle accessory off the left edge.
    app_->tapDesign({351 + 147 / 2.0f, 30});
    h().advance(0.5);
    h().dragScene({{350, 700}, {200, 700}, {10, 700}}, 0.3);
    h().advance(0.1);

    const DecorationList& accs = scene().accDecorations();
    EXPECT_EQ(accs.names(), (std::vector<std::string>{"acc0_1.png", "acc2_1.png"}));
    ASSERT_EQ(accs.count(), 2);
    EXPECT_EQ(accs.at(1)->tag(), 1);
    EXPECT_EQ(accs.at(1)->position(), (Vec2{500, 700}));
    EXPECT_EQ(countEffect(h().audio(), "btn_remove_acc.mp3"), 1);
}

TEST_F(SavingTest, BackLeadsToTheGalleryUntilThePictureListStartsANewPicture) {
    launch();
    openNew(0, 1);
    pressCamera();
    h().advance(0.6);
    // The back button lies 70 scaled units from the left and top edges. Where it leads depends on
    // the gallery flag, which reopen() sets and openNew() clears.
    const auto pressBack = [&] {
        const float s = g_phoneScale;
        app_->tapDesign({70 * s, deviceSize.height - 70 * s});
    };

    reopen(0, 0);
    pressBack();
    // Changing screens takes time, so the app is advanced for up to 2 s until the expected screen
    // appears; null means that it never came.
    EXPECT_NE(app_->advanceUntilScreen<GalleryListScene>(2.0), nullptr);

    // The picture list starts a new picture (here: opened directly and its flag cleared as a
    // choice does); back from that picture leads to the picture list.
    g_isFromGallery = false;
    openNew(0, 2);
    pressBack();
    EXPECT_NE(app_->advanceUntilScreen<DrawingListScene>(2.0), nullptr);
}

TEST_F(SavingTest, SmallProfileImagesAreTheDesignSize) {
    launch({480, 800});
    openNew(0, 0);
    pressCamera();
    // Only one side of each image is read: 480 wide for the canvas and 800 high for the screen,
    // the size the app was launched with.
    EXPECT_EQ(image("rtx0.png").width, 480);
    EXPECT_EQ(image("img0.png").height, 800);
}

// --- reopening on another frame size

// One data directory played at two frame sizes: a picture saved on one profile comes back on the
// other scaled from its picture to this one's (a red square painted on the saved canvas, an
// accessory saved at (200, 500)), and its thumbnail fits its card.
struct AcrossSizes {
    const char* name;
    easel::Size savedOn, openedOn;
    Vec2 square;  // centre of the red square on the saved canvas
    int side;
    std::vector<Vec2> red, white;  // canvas points on the other size
    Vec2 accessory;                // where the accessory comes back
    float thumbScale;
};

void PrintTo(const AcrossSizes& c, std::ostream* os) {
    *os << c.name;
}

const AcrossSizes kAcrossSizes[] = {
    // Picture centre (360, 640) at s 1 to (240, 372) at s 0.667.
    {"LargeToSmall",
     {720, 1280},
     {480, 800},
     {350, 650},
     100,
     {{233, 379}, {205, 350}},
     {{233, 425}, {275, 379}},
     {133.28f, 278.62f},
     0.34f * 0.625f},
    // Picture centre (240, 372) at s 0.667 to (360, 640) at s 1.
    {"SmallToLarge",
     {480, 800},
     {720, 1280},
     {240, 400},
     60,
     {{360, 682}, {400, 640}},
     {{360, 620}, {420, 682}},
     {300.03f, 831.90f},
     0.34f * 1.5f},
};

class ReopenAcrossSizes : public SavingTest, public ::testing::WithParamInterface<AcrossSizes> {
  protected:
    void launchIn(const std::string& dataDir, easel::Size frame) {
        app_.reset();
        HarnessOptions options = framedAt(frame);
        options.dataDir = dataDir;
        app_ = std::make_unique<AppHarness>(options);
        ASSERT_TRUE(app_->launch());
    }
};

TEST_P(ReopenAcrossSizes, ScalesTheCanvasTheDecorationsAndTheThumbnailToThisProfile) {
    const AcrossSizes& c = GetParam();
    const TempDir data;
    launchIn(data.path(), c.savedOn);
    openNew(0, 3);
    DrawingScene& first = scene();
    first.canvas()->clear({1, 1, 1, 1});
    const uint8_t red[] = {255, 0, 0, 255};
    std::vector<uint8_t> pixels;
    for (int i = 0; i < c.side * c.side; ++i) pixels.insert(pixels.end(), red, red + 4);
    auto square = easel::Sprite::create(easel::Texture::create(c.side, c.side, pixels));
    square->setPosition(c.square);
    {
        const auto scope = first.canvas()->draw();
        square->visit(scope.renderer());
    }
    addDecoration(first.accDecorations(), "acc3_1.png", {200, 500});
    pressCamera();
    h().advance(0.6);
    ASSERT_EQ(h().store().integer(keys::entryCount(0)), 1);

    launchIn(data.path(), c.openedOn);
    reopen(0, 0);
    const easel::RenderTarget& canvas = scene().canvas()->target();
    for (Vec2 p : c.red)
        EXPECT_EQ(canvas.pixel(int(p.x), int(p.y)), (easel::Color4B{255, 0, 0, 255}))
            << p.x << ", " << p.y;
    for (Vec2 p : c.white)
        EXPECT_EQ(canvas.pixel(int(p.x), int(p.y)), (easel::Color4B{255, 255, 255, 255}))
            << p.x << ", " << p.y;
    ASSERT_EQ(scene().accDecorations().names(), std::vector<std::string>{"acc3_1.png"});
    const easel::Node* accessory = scene().accDecorations().at(0);
    EXPECT_NEAR(accessory->x(), c.accessory.x, 0.01);
    EXPECT_NEAR(accessory->y(), c.accessory.y, 0.01);
    EXPECT_FLOAT_EQ(accessory->scaleX(), g_phoneScale);

    h().runScene(GalleryListScene::scene());
    h().tick();
    const auto* gallery = h().findNode<GalleryListScene>();
    ASSERT_NE(gallery, nullptr);
    const easel::Sprite* card = gallery->thumb(0);
    ASSERT_NE(card, nullptr);
    const easel::Node* picture = card->children().front().get();
    EXPECT_FLOAT_EQ(picture->scaleX(), c.thumbScale);
    EXPECT_LE(picture->contentSize().width * picture->scaleX(), card->contentSize().width);
    EXPECT_LE(picture->contentSize().height * picture->scaleY(), card->contentSize().height);
}

INSTANTIATE_TEST_SUITE_P(Profiles, ReopenAcrossSizes, ::testing::ValuesIn(kAcrossSizes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dabble::test
