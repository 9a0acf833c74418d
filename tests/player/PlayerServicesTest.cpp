// The player's side of the app's outside calls: the host methods and the log lines that scripts
// read back for sounds, host calls and missing assets.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "AppSession.h"
#include "LoggingServices.h"
#include "PlayerHost.h"
#include "easel/files.h"
#include "easel/log.h"

namespace dabble::player {
namespace {

namespace fs = std::filesystem;

class RecordingNarrator final : public Narrator {
  public:
    explicit RecordingNarrator(std::vector<std::string>& played) : played_(played) {}
    void play(const std::string& file) override { played_.push_back(file); }
    void stop() override { played_.push_back("stop"); }

  private:
    std::vector<std::string>& played_;
};

// An asset directory holding a few narrations, a log that keeps its lines, and a host on them.
class PlayerServices : public ::testing::Test {
  protected:
    void SetUp() override {
        assetDir_ =
            fs::temp_directory_path() / ("dabble-player-services-" + std::to_string(::getpid()));
        fs::create_directories(assetDir_);
        for (const char* name : {"host_info.mp3", "host_info_en.mp3", "host_story_1_4_en.mp3",
                                 "inKey.mp3", "scene_bgm1.mp3"})
            std::ofstream(assetDir_ / name) << "sound";
        log_.addSink(capture_);
        files_ = std::make_unique<easel::FileSystem>(
            log_, std::vector<std::string>{assetDir_.string()}, assetDir_.string());
        probe_ = std::make_unique<AssetProbe>(log_, *files_);
        host_ = std::make_unique<PlayerHost>(log_, *probe_,
                                             std::make_unique<RecordingNarrator>(narrated_),
                                             [this](const std::string& url) {
                                                 opened_.push_back(url);
                                                 return std::string();
                                             });
    }
    void TearDown() override { fs::remove_all(assetDir_); }

    std::vector<std::string> lines() const { return capture_->lines(); }

    fs::path assetDir_;
    easel::Log log_;
    std::shared_ptr<easel::CaptureLogSink> capture_ = std::make_shared<easel::CaptureLogSink>();
    std::unique_ptr<easel::FileSystem> files_;
    std::unique_ptr<AssetProbe> probe_;
    std::unique_ptr<PlayerHost> host_;
    std::vector<std::string> narrated_, opened_;
};

TEST_F(PlayerServices, HostPlaysTheNarrationOfEachCallAndLogsIt) {
    EXPECT_TRUE(host_->call("JniOpeningSound", "(I)V", {0}));
    EXPECT_TRUE(host_->call("JniOpeningSound", "(I)V", {1}));
    EXPECT_TRUE(host_->call("JniStopSound", "()V", {}));
    EXPECT_TRUE(host_->call("JniReadingSoundEn", "(II)V", {1, 4}));
    EXPECT_EQ(narrated_, (std::vector<std::string>{"host_info.mp3", "host_info_en.mp3", "stop",
                                                   "host_story_1_4_en.mp3"}));
    EXPECT_TRUE(capture_->contains("host: JniOpeningSound (I)V 1"));
    EXPECT_TRUE(capture_->contains("host: JniStopSound ()V"));
    EXPECT_TRUE(capture_->contains("host: JniReadingSoundEn (II)V 1 4"));
}

TEST_F(PlayerServices, HostReportsAMissingStoryInsteadOfPlayingIt) {
    EXPECT_TRUE(host_->call("JniReadingSound", "(II)V", {0, 9}));
    EXPECT_TRUE(narrated_.empty());
    EXPECT_EQ(capture_->count("missing asset: host_story_0_9.mp3"), 1);
}

TEST_F(PlayerServices, HostSkipsMethodsItDoesNotHave) {
    EXPECT_FALSE(host_->call("JniOpeningSound", "(Ljava/lang/String;)V", {std::string("x")}));
    EXPECT_FALSE(host_->call("JniVibrate", "()V", {}));
    EXPECT_TRUE(narrated_.empty());
}

TEST_F(PlayerServices, EventViewOpensOnlyWebAddresses) {
    const std::string page = "https://events.example/event/eventpage.php?appId=x&lang=en";
    EXPECT_TRUE(host_->call("EventView", "(Ljava/lang/String;)V", {page}));
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "--help", "http://",
                            "https:///path", "http://host/a b", "http://host/\nx"})
        host_->call("EventView", "(Ljava/lang/String;)V", {std::string(bad)});
    EXPECT_EQ(opened_, std::vector<std::string>{page});
    EXPECT_EQ(capture_->count("EventView refused"), 7);
    EXPECT_TRUE(capture_->contains("host: EventView (Ljava/lang/String;)V " + page));
    EXPECT_FALSE(capture_->contains("\n"));
}

TEST(LogSafeText, AddressesLoseTheirCredentialsAndOtherTextStays) {
    const struct {
        const char* given;
        const char* logged;
    } cases[] = {
        {"https://user:secret@host:8443/event/event.php?app=ruvi",
         "https://host:8443/event/event.php?app=ruvi"},
        {"http://token@host", "http://host"},
        {"http://host/path?mail=a@b", "http://host/path?mail=a@b"},
        {"child@example.org", "child@example.org"},
        {"plain", "plain"},
    };
    for (const auto& c : cases) EXPECT_EQ(withoutCredentials(c.given), c.logged) << c.given;
    EXPECT_EQ(printable("two\nlines\t"), "two?lines?");
}

TEST(WebAddress, AcceptsHttpAndHttpsWithAHostOnly) {
    EXPECT_TRUE(isWebAddress("http://127.0.0.1:8080/event/eventpage.php?lang=ko"));
    EXPECT_TRUE(isWebAddress("HTTPS://Example.org"));
    EXPECT_FALSE(isWebAddress("ftp://example.org"));
    EXPECT_FALSE(isWebAddress("https://example.org/" + std::string(3000, 'a')));
}

TEST_F(PlayerServices, AudioLinesKeepTheirStableForm) {
    LoggingAudio audio(log_, *probe_, std::make_unique<easel::SilentAudio>());
    const easel::SoundId first = audio.playEffect("inKey.mp3");
    audio.stopEffect(first);
    audio.setMusicVolume(0.2f);
    audio.playMusic("scene_bgm1.mp3", true);
    audio.pauseMusic();
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.resumeMusic();
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.playEffect("nowhere.mp3");
    audio.playEffect("nowhere.mp3");
    EXPECT_EQ(lines(),
              (std::vector<std::string>{
                  "audio: effect inKey.mp3 id=1", "audio: stop 1", "audio: music volume 0.2",
                  "audio: music scene_bgm1.mp3 loop", "audio: music pause", "audio: music resume",
                  "missing asset: nowhere.mp3", "audio: effect nowhere.mp3 id=2",
                  "audio: effect nowhere.mp3 id=3"}));
}

TEST_F(PlayerServices, MessageBoxIsLoggedAndShown) {
    std::vector<std::string> shown;
    LoggingMessageBox box(log_, [&shown](const std::string& title, const std::string& text) {
        shown.push_back(title + "/" + text);
        return std::string();
    });
    box.show("JNI Test", "Call me From Java");
    EXPECT_EQ(shown, std::vector<std::string>{"JNI Test/Call me From Java"});
    EXPECT_EQ(capture_->lines(),
              std::vector<std::string>{"message box: \"JNI Test\" \"Call me From Java\""});
}

TEST_F(PlayerServices, MessageBoxThatCannotAppearSaysWhyInTheLog) {
    LoggingMessageBox box(log_, [](const std::string&, const std::string&) {
        return std::string("no dialog helper\n; shown in the window title");
    });
    box.show("JNI Test", "Call me From Java");
    EXPECT_EQ(capture_->lines(),
              (std::vector<std::string>{
                  "message box: \"JNI Test\" \"Call me From Java\"",
                  "message box: not shown: no dialog helper?; shown in the window title"}));
}

// A parent's narration switch: off, the session's host still logs each call but hands nothing to
// the narrator the player brought.
TEST_F(PlayerServices, NarrationOffKeepsTheCallsInTheLogAndPlaysNone) {
    for (const bool narration : {true, false}) {
        std::vector<std::string> played;
        SessionConfig config;
        config.assetDir = assetDir_.string();
        config.dataDir = (assetDir_ / (narration ? "data-on" : "data-off")).string();
        config.logPath = (assetDir_ / "session.log").string();
        config.narration = narration;
        fs::create_directories(config.dataDir);
        SessionServices services;
        services.makeNarrator = [&played](easel::Log&, const easel::FileSystem&) {
            return std::make_unique<RecordingNarrator>(played);
        };
        std::string error;
        auto session = AppSession::open(config, std::move(services), &error);
        ASSERT_NE(session, nullptr) << error;
        EXPECT_TRUE(session->context().host().call("JniOpeningSound", "(I)V", {1}));
        session.reset();
        const std::string log = [&] {
            std::ifstream in(config.logPath);
            return std::string(std::istreambuf_iterator<char>(in), {});
        }();
        EXPECT_NE(log.find("host: JniOpeningSound (I)V 1"), std::string::npos) << log;
        if (narration) {
            EXPECT_EQ(played, std::vector<std::string>{"host_info_en.mp3"});
        } else {
            EXPECT_TRUE(played.empty());
            EXPECT_NE(log.find("player: narration off"), std::string::npos) << log;
        }
    }
}

}  // namespace
}  // namespace dabble::player
