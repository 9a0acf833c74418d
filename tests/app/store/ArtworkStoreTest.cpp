// The artwork store's keys, files and transactions, checked the way outside tools see them: the
// kv table read with SQLite and the PNG files of the writable directory.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "ArtworkStoreFixture.h"
#include "FaultInjection.h"
#include "colouring/SaveLog.h"

namespace dabble::test {
namespace {

// The fairy theme's form of a dancing-theme key or file: F goes before the first '_' or digit.
std::string fairy(const std::string& key) {
    // Without an underscore or digit the search gives npos, which min turns into the length, so F
    // goes at the end. Thus galleryPlusNum becomes galleryPlusNumF, imgNameArray_key0 becomes
    // imgNameArrayF_key0 and rtx0.png becomes rtxF0.png.
    const size_t at = std::min(key.find_first_of("_0123456789"), key.size());
    return key.substr(0, at) + "F" + key.substr(at);
}

// One operation and the state it must leave. The keys are only those worth checking after this
// step, and others may exist, but the files are the complete set.
struct Step {
    const char* what;
    enum { Save, Delete } op;
    int value;  // picture number to save, or record index to delete
    std::vector<Decoration> accessories;
    std::map<std::string, std::string> keys;  // key → text value after the step
    std::set<std::string> files;              // every PNG file after the step
};

// A fresh install: save picture 3 with one accessory, save picture 7 bare, delete record 0,
// save picture 2.
const std::vector<Step> kWorkedExample = {
    {"save picture 3 with one accessory",
     Step::Save,
     3,
     {{"acc5_1.png", {100, 200}}},
     {{"galleryPlusNum", "1"},
      {"simplePlus_num", "1"},
      {"picNumArray_key0", "3"},
      {"accNameArray_num0", "1"},
      {"accNameArray0_0", "acc5_1.png"},
      {"accPosArrayX0_0", "100"},
      {"accPosArrayY0_0", "200"},
      {"bubbleNameArray_num0", "0"},
      {"imgNameArray_num", "1"},
      {"imgNameArray_key0", "0"}},
     {"rtx0.png", "img0.png"}},
    {"save picture 7 without decorations",
     Step::Save,
     7,
     {},
     {{"galleryPlusNum", "2"},
      {"simplePlus_num", "2"},
      {"picNumArray_key1", "7"},
      {"accNameArray_num1", "0"},
      {"bubbleNameArray_num1", "0"},
      {"imgNameArray_num", "2"},
      {"imgNameArray_key1", "1"}},
     {"rtx0.png", "img0.png", "rtx1.png", "img1.png"}},
    {"delete record 0",
     Step::Delete,
     0,
     {},
     {{"picNumArray_key0", "7"},
      {"imgNameArray_key0", "1"},
      {"picNumArray_key1", "7"},   // stale, unchanged
      {"imgNameArray_key1", "1"},  // stale, unchanged
      {"imgNameArray_num", "1"},
      {"accNameArray_num0", "1"},  // the deleted picture's decorations stay
      {"accNameArray0_0", "acc5_1.png"},
      {"galleryPlusNum", "2"},
      {"simplePlus_num", "2"}},
     {"rtx1.png", "img1.png"}},
    {"save picture 2",
     Step::Save,
     2,
     {},
     {{"picNumArray_key1", "2"},
      {"imgNameArray_key1", "2"},
      {"imgNameArray_num", "2"},
      {"galleryPlusNum", "3"},
      {"simplePlus_num", "3"}},
     {"rtx1.png", "img1.png", "rtx2.png", "img2.png"}},
};

class WorkedExample : public ArtworkStoreTest, public ::testing::WithParamInterface<int> {};

// Runs the steps on one store, so each starts from the state the previous one left. The
// expectations are written for theme 0 and translated by fairy() for theme 1, which holds both
// themes to the same behaviour.
TEST_P(WorkedExample, EveryKeyAndFileAfterEachStep) {
    const int theme = GetParam();
    const auto themed = [&](const std::string& key) { return theme == 1 ? fairy(key) : key; };
    for (const Step& step : kWorkedExample) {
        SCOPED_TRACE(step.what);
        if (step.op == Step::Save)
            ASSERT_TRUE(artwork_->save(request(theme, step.value, step.accessories)));
        else
            ASSERT_TRUE(artwork_->remove(theme, step.value));

        // Reads the table through a separate SQLite connection, so a value held only in memory
        // would not pass.
        const auto rows = table();
        for (const auto& [key, value] : step.keys) {
            const auto it = rows.find(themed(key));
            ASSERT_NE(it, rows.end()) << themed(key);
            EXPECT_EQ(it->second, value) << themed(key);
        }
        std::set<std::string> files;
        for (const auto& f : step.files) files.insert(themed(f));
        // Comparing whole sets also catches files left behind by a delete.
        EXPECT_EQ(pngFiles(), files);
        // Neither theme ever touches the other's keys.
        for (const auto& [key, value] : rows)
            EXPECT_EQ(key.find('F') != std::string::npos, theme == 1) << key;
    }
    // The final list must survive closing the store. The three saves took numbers 0, 1 and 2, and
    // the delete removed 0.
    reopen();
    const GalleryListing listing = artwork_->list(theme);
    EXPECT_EQ(listing.names, (std::vector<std::string>{"1", "2"}));
}

INSTANTIATE_TEST_SUITE_P(BothThemes, WorkedExample, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "Dancing" : "Fairy"; });

TEST_F(ArtworkStoreTest, SaveLogsItsStepsInOrder) {
    SaveRequest logged = request(1, 4);
    logged.onStep = saveStepLogger(log_);
    ASSERT_EQ(artwork_->save(logged), 0);
    const std::vector<std::string> expected = {
        "takeScreenShot1() [num] : 0", "SaveACC!~~~~~",       "save g_selectedPicNum  :  4",
        "saveBubble() [num] : 0",      "savePic() [num] : 0", "takeScreenShot() [num] : 0",
        "save done: gallery number 0"};
    EXPECT_EQ(capture_->lines(), expected);
}

TEST_F(ArtworkStoreTest, DeletingTheMiddleOfThreeKeepsOrderAndNumbers) {
    // The pictures 4, 5 and 6 get gallery numbers 0, 1 and 2. Picture and gallery numbers differ
    // on purpose, so a mix-up of the two shows.
    for (int picture : {4, 5, 6}) ASSERT_TRUE(artwork_->save(request(0, picture)));
    ASSERT_TRUE(artwork_->remove(0, 1));

    const auto rows = table();
    EXPECT_EQ(rows.at("imgNameArray_num"), "2");
    EXPECT_EQ(rows.at("imgNameArray_key0"), "0");
    // Record 2 has moved down into slot 1 and kept its gallery number, so its files need no
    // renaming.
    EXPECT_EQ(rows.at("imgNameArray_key1"), "2");
    EXPECT_EQ(rows.at("picNumArray_key0"), "4");
    EXPECT_EQ(rows.at("picNumArray_key1"), "6");
    EXPECT_EQ(rows.at("imgNameArray_key2"), "2");  // stale keys keep their values
    EXPECT_EQ(rows.at("picNumArray_key2"), "6");
    EXPECT_EQ(pngFiles(), (std::set<std::string>{"rtx0.png", "img0.png", "rtx2.png", "img2.png"}));

    // Reading takes the record index, 1, and returns the gallery number stored there, 2.
    const SavedPicture last = artwork_->read(0, 1);
    EXPECT_EQ(last.pictureNumber, 6);
    EXPECT_EQ(last.galleryNumber, 2);
}

TEST_F(ArtworkStoreTest, GalleryNumbersAreNeverReusedAfterEverythingIsDeleted) {
    ASSERT_EQ(artwork_->save(request(0, 1)), 0);
    ASSERT_EQ(artwork_->save(request(0, 2)), 1);
    ASSERT_TRUE(artwork_->remove(0, 0));
    // The list closed up after the first delete, so index 0 now means the second picture.
    ASSERT_TRUE(artwork_->remove(0, 0));
    EXPECT_TRUE(pngFiles().empty());
    reopen();
    // The counter is stored apart from the list, so it still stands at 2 although the list is
    // empty and the store was reopened. Reusing 0 would give a new picture the keys of a deleted
    // one, whose decorations stay in the table.
    EXPECT_EQ(artwork_->save(request(0, 3)), 2);
    EXPECT_EQ(artwork_->read(0, 0).galleryNumber, 2);
}

TEST_F(ArtworkStoreTest, SaveWithoutDecorationsWritesBothCountsAsZeroAndNothingElse) {
    ASSERT_EQ(artwork_->save(request(0, 8)), 0);
    const auto rows = table();
    EXPECT_EQ(rows.at("accNameArray_num0"), "0");
    EXPECT_EQ(rows.at("bubbleNameArray_num0"), "0");
    // Decoration keys look like accNameArray0_0 or accPosArrayX0_0 and contain one of these two
    // fragments; the count keys, such as accNameArray_num0, contain neither.
    for (const auto& [key, value] : rows)
        EXPECT_TRUE(key.find("Pos") == std::string::npos &&
                    key.find("Array0_") == std::string::npos)
            << key;
}

TEST_F(ArtworkStoreTest, DecorationsReadBackExactlyUnderTheGalleryNumber) {
    // These values come back equal only if the stored text keeps enough digits: with six
    // significant digits 719.99994 would turn into 720.
    const std::vector<Decoration> accessories = {{"acc29_1.png", {123.456f, 0.1f}},
                                                 {"accSS0_3.png", {1e-7f, 719.99994f}}};
    const std::vector<Decoration> bubbles = {{"bubble2.png", {333.333f, 1279.5f}}};
    ASSERT_TRUE(artwork_->save(request(0, 0)));  // an earlier entry, deleted below
    ASSERT_TRUE(artwork_->save(request(0, 5, accessories, bubbles)));
    // Now record 0 holds gallery number 1. Decorations looked up by record index would find the
    // bare first picture's count of 0, so the comparisons below tell the two apart.
    ASSERT_TRUE(artwork_->remove(0, 0));  // record index moves down, gallery number stays
    reopen();

    const SavedPicture entry = artwork_->read(0, 0);
    EXPECT_EQ(entry.galleryNumber, 1);
    EXPECT_EQ(entry.pictureNumber, 5);
    EXPECT_EQ(entry.accessories, accessories);
    EXPECT_EQ(entry.bubbles, bubbles);
    EXPECT_EQ(entry.canvasImagePath, dataDir_ + "/rtx1.png");
    EXPECT_TRUE(isIntactImage(entry.canvasImagePath));
}

// A store that counts the keys read, to show that a page reads only its own entries.
class CountingStore final : public easel::KeyValueStore {
  public:
    int reads = 0;

  protected:
    int readInteger(const std::string& key, int def) override {
        ++reads;
        return inner_->integer(key, def);
    }
    float readFloat(const std::string& key, float def) override {
        ++reads;
        return inner_->floating(key, def);
    }
    std::string readString(const std::string& key, const std::string& def) override {
        ++reads;
        return inner_->string(key, def);
    }
    bool holds(const std::string& key) override {
        ++reads;
        return inner_->contains(key);
    }
    bool writeInteger(const std::string& key, int value) override {
        return inner_->setInteger(key, value);
    }
    bool writeFloat(const std::string& key, float value) override {
        return inner_->setFloat(key, value);
    }
    bool writeString(const std::string& key, const std::string& value) override {
        return inner_->setString(key, value);
    }
    bool commitPending() override { return true; }
    bool beginGroup() override { return true; }
    bool endGroup(bool commit) override { return commit; }

  private:
    std::unique_ptr<easel::KeyValueStore> inner_ = easel::makeMemoryStore();
};

TEST_F(ArtworkStoreTest, APageReadsTheSameFewKeysInAListOfFourOrOfAThousand) {
    int readsPerPage[2] = {};
    for (const int count : {4, 1000}) {
        CountingStore kv;
        ASSERT_TRUE(kv.setInteger("imgNameArray_num", count));
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(
                kv.setString("imgNameArray_key" + std::to_string(i), std::to_string(i + 3)));
            ASSERT_TRUE(kv.setInteger("picNumArray_key" + std::to_string(i), i % 10));
        }
        ArtworkStore artwork(kv, *files_, log_);
        const int page = count == 4 ? 0 : 249;
        const GalleryPage shown = artwork.page(0, page);
        EXPECT_EQ(shown.count, count);
        EXPECT_EQ(shown.firstIndex, 4 * page);
        ASSERT_EQ(shown.names.size(), 4u);
        EXPECT_EQ(shown.names.back(), std::to_string(count + 2));
        EXPECT_EQ(shown.screenImagePaths.back(),
                  dataDir_ + "/img" + std::to_string(count + 2) + ".png");
        readsPerPage[count == 4 ? 0 : 1] = kv.reads;

        // A count past the entries that exist is cut where they end, still without a scan.
        ASSERT_TRUE(kv.setInteger("imgNameArray_num", count + 300));
        kv.reads = 0;
        EXPECT_EQ(artwork.count(0), count);
        EXPECT_LE(kv.reads, 40);
    }
    // The count, the probes that check it (a handful, growing with the logarithm of the count)
    // and four names: a few dozen reads, not the thousands a scan of the list would take.
    EXPECT_LE(readsPerPage[0], 12);
    EXPECT_LE(readsPerPage[1], 40);
}

TEST_F(ArtworkStoreTest, PagesEndAtTheListAndTheStoredPageIsClampedIntoIt) {
    for (int picture = 0; picture < 9; ++picture) ASSERT_TRUE(artwork_->save(request(1, picture)));
    EXPECT_EQ(artwork_->page(1, 2).names, std::vector<std::string>{"8"});
    EXPECT_TRUE(artwork_->page(1, 3).names.empty());
    EXPECT_TRUE(artwork_->page(1, -1).names.empty());

    EXPECT_TRUE(kv_->setInteger("galleryPageNumF", 3));
    EXPECT_EQ(artwork_->galleryPage(1), 2);
    EXPECT_EQ(capture_->count("store: galleryPageNumF holds 3, outside 0…2; using 2"), 1);
    EXPECT_FALSE(artwork_->setGalleryPage(1, 5));  // refused
    EXPECT_FALSE(artwork_->setGalleryPage(1, -1));
    EXPECT_EQ(table().at("galleryPageNumF"), "3");
    EXPECT_TRUE(artwork_->setGalleryPage(1, 2));
    EXPECT_EQ(table().at("galleryPageNumF"), "2");
    EXPECT_EQ(table().count("galleryPageNum"), 0u);
}

TEST_F(ArtworkStoreTest, ADeleteBoundToANameRemovesOnlyThatEntry) {
    for (int picture : {1, 2, 3}) ASSERT_TRUE(artwork_->save(request(0, picture)));
    const auto before = table();
    // The third argument is the name the caller expects at that index. Entry 1 holds "1", not "2",
    // so the delete is refused before any key or file changes.
    EXPECT_FALSE(artwork_->remove(0, 1, "2"));  // entry 1 is gallery number 1
    EXPECT_EQ(table(), before);
    // Three pictures with two images each.
    EXPECT_EQ(pngFiles().size(), 6u);
    EXPECT_TRUE(artwork_->remove(0, 1, "1"));
    EXPECT_EQ(artwork_->list(0).names, (std::vector<std::string>{"0", "2"}));
    EXPECT_EQ(pngFiles(), (std::set<std::string>{"rtx0.png", "img0.png", "rtx2.png", "img2.png"}));
}

TEST_F(ArtworkStoreTest, DeletingOutsideTheListChangesNothing) {
    ASSERT_TRUE(artwork_->save(request(0, 1)));
    const auto before = table();
    // With one entry only index 0 is valid, so this tries the first index past the end and the
    // next one the first below zero.
    EXPECT_FALSE(artwork_->remove(0, 1));
    EXPECT_FALSE(artwork_->remove(0, -1));
    EXPECT_EQ(table(), before);
    EXPECT_EQ(pngFiles().size(), 2u);
}

// A screen image whose write fails (the canvas image is written first) and one that could not
// be encoded: neither image is left, nothing is listed, and the next save takes the same number.
class FailedScreenImage : public ArtworkStoreTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FailedScreenImage, LeavesTheListAsItWas) {
    const bool encoded = GetParam();
    auto faults = std::make_shared<FaultPlan>();
    files_->setFaults(faults);
    SaveRequest failing = request(0, 3, {{"acc1_1.png", {10, 10}}});
    if (encoded)
        faults->failNth(easel::FileStep::write, 2);
    else
        failing.screenPng.clear();
    EXPECT_FALSE(artwork_->save(failing));
    EXPECT_EQ(faults->failures(), encoded ? 1 : 0);
    EXPECT_TRUE(table().empty());
    EXPECT_TRUE(pngFiles().empty()) << "no canvas image is left without its screen image";
    EXPECT_TRUE(capture_->contains("could not be written"));
    EXPECT_EQ(capture_->contains("could not be encoded"), !encoded);

    EXPECT_EQ(artwork_->save(request(0, 4)), 0);
    EXPECT_EQ(table().at("simplePlus_num"), "1");
    EXPECT_EQ(table().at("accNameArray_num0"), "0");
}

INSTANTIATE_TEST_SUITE_P(WriteFailsOrNothingEncoded, FailedScreenImage, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "WriteFails" : "NotEncoded"; });

// A damaged store whose entry names try to point outside the writable directory.
TEST_F(ArtworkStoreTest, TamperedNamesNeverReachAPathAndTheDeleteStillHappens) {
    for (int picture : {0, 1, 2, 3}) ASSERT_TRUE(artwork_->save(request(0, picture)));
    EXPECT_TRUE(kv_->setString("imgNameArray_key1", "../x"));
    EXPECT_TRUE(kv_->setString("imgNameArray_key2", "1/../../x"));
    EXPECT_TRUE(kv_->flush());
    // Files a naive path would reach: root/x.png through data/rtx1/../../x.png.
    std::filesystem::create_directories(dataDir_ + "/rtx1");
    std::filesystem::create_directories(dataDir_ + "/img1");
    std::ofstream(root_ + "/x.png") << "outside";

    ASSERT_TRUE(artwork_->remove(0, 2));
    ASSERT_TRUE(artwork_->remove(0, 1));
    EXPECT_TRUE(std::filesystem::exists(root_ + "/x.png"));
    EXPECT_EQ(capture_->count("is not a gallery number"), 2);

    const auto rows = table();
    EXPECT_EQ(rows.at("imgNameArray_num"), "2");
    EXPECT_EQ(rows.at("imgNameArray_key0"), "0");
    EXPECT_EQ(rows.at("imgNameArray_key1"), "3");
    EXPECT_EQ(rows.at("picNumArray_key1"), "3");
    // The healthy entries keep their files; the tampered ones' own files were never named.
    EXPECT_EQ(pngFiles(), (std::set<std::string>{"rtx0.png", "img0.png", "rtx1.png", "img1.png",
                                                 "rtx2.png", "img2.png", "rtx3.png", "img3.png"}));

    EXPECT_TRUE(kv_->setString("accNameArray_num3", "1"));
    EXPECT_TRUE(kv_->setString("accNameArray3_0", "../../etc/passwd"));
    EXPECT_TRUE(artwork_->read(0, 1).accessories.empty());
}

}  // namespace
}  // namespace dabble::test

namespace dabble::test {
namespace {

// Counts and counters at the edge of int: nothing loops 2³¹ times, nothing overflows, and no
// listed picture's files are overwritten.
TEST_F(ArtworkStoreTest, TamperedCountsAreBoundedByTheEntriesThatExist) {
    for (int picture : {4, 5}) ASSERT_TRUE(artwork_->save(request(0, picture)));
    EXPECT_TRUE(kv_->setInteger("imgNameArray_num", 2147483647));
    EXPECT_TRUE(kv_->setInteger("accNameArray_num1", 2147483647));
    EXPECT_TRUE(kv_->setInteger("bubbleNameArray_num1", -2147483647 - 1));
    EXPECT_TRUE(kv_->flush());

    const GalleryListing listing = artwork_->list(0);
    EXPECT_EQ(listing.count, 2);
    EXPECT_EQ(listing.names, (std::vector<std::string>{"0", "1"}));
    const SavedPicture entry = artwork_->read(0, 1);
    EXPECT_EQ(entry.pictureNumber, 5);
    EXPECT_TRUE(entry.accessories.empty());
    EXPECT_TRUE(entry.bubbles.empty());
    EXPECT_TRUE(artwork_->read(0, 2).name.empty());

    // A save appends where the list really ends and writes a count that is true again.
    EXPECT_EQ(artwork_->save(request(0, 6)), 2);
    EXPECT_EQ(table().at("imgNameArray_num"), "3");
    EXPECT_EQ(table().at("imgNameArray_key2"), "2");
    ASSERT_TRUE(artwork_->remove(0, 0));
    EXPECT_EQ(table().at("imgNameArray_num"), "2");
    EXPECT_EQ(artwork_->list(0).names, (std::vector<std::string>{"1", "2"}));
}

TEST_F(ArtworkStoreTest, ACounterAtTheEndOfIntNeitherOverflowsNorReusesANumber) {
    for (int picture : {1, 2}) ASSERT_TRUE(artwork_->save(request(1, picture)));
    for (int counter : {2147483647, -5}) {
        EXPECT_TRUE(kv_->setInteger("galleryPlusNumF", counter));
        EXPECT_TRUE(kv_->setInteger("simplePlusF_num", counter));
        EXPECT_TRUE(kv_->flush());
        const std::optional<int> n = artwork_->save(request(1, 3));
        ASSERT_TRUE(n) << counter;
        EXPECT_EQ(table().at("galleryPlusNumF"), std::to_string(*n + 1));
        EXPECT_EQ(table().at("simplePlusF_num"), std::to_string(*n + 1));
    }
    EXPECT_EQ(artwork_->list(1).names, (std::vector<std::string>{"0", "1", "2", "3"}));
    EXPECT_EQ(pngFiles().size(), 8u);

    // A list that already holds the highest gallery number leaves no number to take.
    EXPECT_TRUE(kv_->setString("imgNameArrayF_key3", "999999999"));
    EXPECT_TRUE(kv_->setInteger("galleryPlusNumF", 2147483647));
    const auto before = table();
    EXPECT_FALSE(artwork_->save(request(1, 3)));
    EXPECT_EQ(table(), before);
}

TEST_F(ArtworkStoreTest, AnEntryWithoutItsKeysIsAbsent) {
    ASSERT_TRUE(artwork_->save(request(0, 7)));
    EXPECT_TRUE(kv_->setInteger("imgNameArray_num", 3));
    EXPECT_TRUE(
        kv_->setString("imgNameArray_key2", "0"));  // entry 1 was never written, entry 2 half
    EXPECT_TRUE(kv_->setString("picNumArray_key0", "99999999999"));
    EXPECT_TRUE(kv_->flush());
    EXPECT_EQ(artwork_->list(0).count, 1);
    EXPECT_EQ(artwork_->read(0, 0).pictureNumber, 0);
    EXPECT_FALSE(artwork_->remove(0, 2));
}

}  // namespace
}  // namespace dabble::test

namespace dabble::test {
namespace {

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The store file is lost (moved aside as damaged, say) while the pictures stay on disk: the next
// start lists every complete pair again in number order, without decorations, leaves a lone
// image alone, and later saves take numbers above every image on disk, so nothing is ever
// overwritten.
TEST_F(ArtworkStoreTest, AfterTheStoreIsLostThePicturesComeBackAndAreNeverOverwritten) {
    for (int picture : {3, 5, 8}) ASSERT_TRUE(artwork_->save(request(0, picture)));
    ASSERT_TRUE(artwork_->save(request(1, 2, {{"acc1_1.png", {5, 6}}})));
    std::ofstream(dataDir_ + "/img7.png") << "a lone screen image";
    const std::string earlier = bytesOf(dataDir_ + "/rtx1.png");
    kv_.reset();
    for (const char* file : {"/store.sqlite", "/store.sqlite-wal", "/store.sqlite-shm"})
        std::filesystem::remove(dataDir_ + file);
    reopen();

    std::vector<std::string> asked;
    const int recovered = artwork_->recoverAtStart([&](int theme, const std::string& screen) {
        asked.push_back(std::to_string(theme) + " " + screen.substr(dataDir_.size() + 1));
        return 6;
    });
    EXPECT_EQ(recovered, 4);
    EXPECT_EQ(asked,
              (std::vector<std::string>{"0 img0.png", "0 img1.png", "0 img2.png", "1 imgF0.png"}));
    EXPECT_EQ(artwork_->list(0).names, (std::vector<std::string>{"0", "1", "2"}));
    EXPECT_EQ(artwork_->list(1).names, std::vector<std::string>{"0"});
    const SavedPicture fairy = artwork_->read(1, 0);
    EXPECT_EQ(fairy.pictureNumber, 6);
    EXPECT_TRUE(fairy.accessories.empty());
    EXPECT_EQ(capture_->count("recovered 3 saved pictures of theme 0"), 1);
    EXPECT_EQ(table().at("galleryPlusNum"), "3");
    EXPECT_EQ(table().at("simplePlus_num"), "3");

    // The lone img7.png was neither listed nor removed, and the next save goes above it.
    EXPECT_EQ(artwork_->save(request(0, 4)), 8);
    EXPECT_EQ(bytesOf(dataDir_ + "/img7.png"), "a lone screen image");
    EXPECT_EQ(bytesOf(dataDir_ + "/rtx1.png"), earlier);
    EXPECT_EQ(artwork_->recoverAtStart(), 0);  // nothing left to bring back
}

// A counter behind the list (0 … 7 listed, galleryPlusNum 2) never overwrites picture 2.
TEST_F(ArtworkStoreTest, ACounterBehindTheListTakesTheNumberAfterTheListedOnes) {
    for (int picture = 0; picture < 8; ++picture) ASSERT_TRUE(artwork_->save(request(0, picture)));
    const std::string picture2 = bytesOf(dataDir_ + "/img2.png");
    EXPECT_TRUE(kv_->setInteger("galleryPlusNum", 2));
    EXPECT_TRUE(kv_->setInteger("simplePlus_num", 2));
    EXPECT_TRUE(kv_->flush());
    EXPECT_EQ(artwork_->save(request(0, 9)), 8);
    EXPECT_EQ(bytesOf(dataDir_ + "/img2.png"), picture2);
    EXPECT_EQ(table().at("galleryPlusNum"), "9");
    EXPECT_EQ(table().at("simplePlus_num"), "9");
}

// The temporaries a power cut leaves (".img3.png.tmp-XXXXXX") go at the next start; files that
// only look alike stay.
TEST_F(ArtworkStoreTest, TheNextStartRemovesTheTemporariesOfWritesCutShort) {
    for (const char* name : {".img3.png.tmp-Ab12Cd", ".rtxF0.png.tmp-zzzzzz", "notes.tmp-Ab12Cd",
                             ".img3.png.tmp-short"})
        std::ofstream(dataDir_ + "/" + name) << "x";
    EXPECT_EQ(artwork_->recoverAtStart(), 0);
    EXPECT_FALSE(std::filesystem::exists(dataDir_ + "/.img3.png.tmp-Ab12Cd"));
    EXPECT_FALSE(std::filesystem::exists(dataDir_ + "/.rtxF0.png.tmp-zzzzzz"));
    EXPECT_TRUE(std::filesystem::exists(dataDir_ + "/notes.tmp-Ab12Cd"));
    EXPECT_TRUE(std::filesystem::exists(dataDir_ + "/.img3.png.tmp-short"));
    EXPECT_EQ(capture_->count("removed 2 unfinished temporary files"), 1);
}

// Two entries naming one gallery number (a damaged store): deleting one keeps the files that
// the other still names.
TEST_F(ArtworkStoreTest, ADeleteKeepsTheFilesThatAnotherEntryStillNames) {
    for (int picture : {1, 2, 3}) ASSERT_TRUE(artwork_->save(request(0, picture)));
    EXPECT_TRUE(kv_->setString("imgNameArray_key2", "1"));
    EXPECT_TRUE(kv_->flush());
    ASSERT_TRUE(artwork_->remove(0, 1));
    EXPECT_EQ(artwork_->list(0).names, (std::vector<std::string>{"0", "1"}));
    EXPECT_TRUE(isIntactImage(dataDir_ + "/rtx1.png"));
    EXPECT_TRUE(isIntactImage(dataDir_ + "/img1.png"));
    EXPECT_EQ(capture_->count("still named by another entry"), 1);
    ASSERT_TRUE(artwork_->remove(0, 1));  // the last one naming it takes the files along
    EXPECT_FALSE(std::filesystem::exists(dataDir_ + "/img1.png"));
}

// A count of a billion whose last entry exists: the middle is checked, the count is cut where
// the entries end, and a delete and a save cost what the real entries cost, writing no key for
// an entry that never existed.
TEST_F(ArtworkStoreTest, ACountFarPastTheEntriesIsCutEvenWhenItsLastEntryExists) {
    for (int picture : {1, 2, 3}) ASSERT_TRUE(artwork_->save(request(1, picture)));
    constexpr int kHuge = 1'000'000'000;
    EXPECT_TRUE(kv_->setInteger("imgNameArrayF_num", kHuge));
    EXPECT_TRUE(kv_->setString("imgNameArrayF_key" + std::to_string(kHuge - 1), "2"));
    EXPECT_TRUE(kv_->setString("picNumArrayF_key" + std::to_string(kHuge - 1), "2"));
    EXPECT_TRUE(kv_->flush());
    const size_t rowsBefore = table().size();

    EXPECT_EQ(artwork_->count(1), 3);
    EXPECT_EQ(capture_->count("says 1000000000 entries but only 3 exist"), 1);
    ASSERT_TRUE(artwork_->remove(1, 0));
    EXPECT_EQ(artwork_->save(request(1, 4)), 3);
    EXPECT_EQ(artwork_->list(1).names, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(table().at("imgNameArrayF_num"), "3");
    // The save's decoration record and counters rewrite keys that exist; only its own are new.
    EXPECT_LE(table().size(), rowsBefore + 2);
}

}  // namespace
}  // namespace dabble::test
