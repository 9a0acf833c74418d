// The host side of the bridge, as the desktop player and the headless runner provide it.
//
// Every call is logged first ("host: JniOpeningSound (I)V 1"), then answered:
//   JniOpeningSound (I)V        the information narration, "host_info.mp3" / "host_info_en.mp3"
//   JniStopSound ()V            stops whichever narration plays
//   JniReadingSound (II)V       a picture's story, "host_story_THEME_PICTURE.mp3"
//   JniReadingSoundEn (II)V     the same in English, "host_story_THEME_PICTURE_en.mp3"
//   EventView (Ljava/lang/String;)V   opens an http:// or https:// page in the browser
// Narrations and pages go through the Narrator and PageOpener given; headless runs give ones
// that do nothing, so the log lines are all that is left.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "easel/host.h"

namespace dabble::player {

class AssetProbe;

class Narrator {
  public:
    virtual ~Narrator() = default;
    virtual void play(const std::string& file) = 0;  // replaces what plays
    virtual void stop() = 0;
};

// Opens a page the bridge has already checked to be an http(s) address; returns "" when the
// browser was started, else why not.
using PageOpener = std::function<std::string(const std::string& url)>;

class PlayerHost final : public easel::HostBridge {
  public:
    PlayerHost(easel::Log& log, AssetProbe& assets, std::unique_ptr<Narrator> narrator,
               PageOpener openPage);
    bool call(const std::string& method, const std::string& signature,
              const std::vector<easel::HostArg>& args) override;

  private:
    void defineMethods();
    void narrate(const std::string& file);
    void openEventPage(const std::string& url);

    easel::Log& log_;
    AssetProbe& assets_;
    std::unique_ptr<Narrator> narrator_;
    PageOpener openPage_;
    easel::NativeHostBridge table_;
};

// An address the browser may be asked to open: http:// or https://, a host part, no spaces or
// control characters, at most 2048 bytes. Anything else (file:, javascript:, an option-like
// text) is refused.
bool isWebAddress(const std::string& url);

// Runs `xdg-open URL` without a shell, the address as one argument; reaps finished children on
// later calls so that none stays a zombie.
class BrowserOpener {
  public:
    BrowserOpener() = default;
    ~BrowserOpener();
    BrowserOpener(const BrowserOpener&) = delete;
    BrowserOpener& operator=(const BrowserOpener&) = delete;
    // "" when xdg-open was started, else why not.
    std::string open(const std::string& url);

  private:
    void reapFinished();
    std::vector<int> children_;
};

}  // namespace dabble::player
