// The player's host bridge: narrations, their stop, and the event page.
#include "PlayerHost.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>

#include "LoggingServices.h"
#include "easel/log.h"

// Each host call is logged and then looked up in a table by method name and signature; the table's
// handlers read their arguments through intArg or as a string. Narration handlers work out a file
// name and hand it to narrate, while the event handler passes its address through isWebAddress
// before the page opener sees it. BrowserOpener starts a child process per page and keeps its pid
// until a later call finds it finished.
extern char** environ;

namespace dabble::player {

namespace {

constexpr size_t kMaxUrlLength = 2048;

// Puts a space before each argument, so an empty list adds nothing to the log line. Whatever is
// not an int is read as a string, and std::get would throw if it held a third type.
std::string describeArgs(const std::vector<easel::HostArg>& args) {
    std::string text;
    for (const auto& arg : args) {
        text += ' ';
        if (const int* number = std::get_if<int>(&arg))
            text += std::to_string(*number);
        else
            text += printable(withoutCredentials(std::get<std::string>(arg)));
    }
    return text;
}

// A missing argument and one of another type both give nullopt, so handlers need not check the
// count first.
std::optional<int> intArg(const std::vector<easel::HostArg>& args, size_t i) {
    if (i >= args.size() || !std::holds_alternative<int>(args[i])) return std::nullopt;
    return std::get<int>(args[i]);
}

// Only text is lowered, so lowerPrefix must already be lower case. The cast matters because
// std::tolower is undefined for negative char values.
bool startsWithIgnoringCase(const std::string& text, const std::string& lowerPrefix) {
    if (text.size() < lowerPrefix.size()) return false;
    for (size_t i = 0; i < lowerPrefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != lowerPrefix[i]) return false;
    return true;
}

}  // namespace

// --- PlayerHost

PlayerHost::PlayerHost(easel::Log& log, AssetProbe& assets, std::unique_ptr<Narrator> narrator,
                       PageOpener openPage)
    : log_(log),
      assets_(assets),
      narrator_(std::move(narrator)),
      openPage_(std::move(openPage)),
      table_(log) {
    // The handlers capture this, so they are valid only while this object stays where it is.
    defineMethods();
}

bool PlayerHost::call(const std::string& method, const std::string& signature,
                      const std::vector<easel::HostArg>& args) {
    log_.print("host: %s %s%s", printable(method).c_str(), printable(signature).c_str(),
               describeArgs(args).c_str());
    return table_.call(method, signature, args);
}

void PlayerHost::defineMethods() {
    table_.define("JniOpeningSound", "(I)V", [this](const auto& args) {
        // A missing or non-integer argument counts as 0 and picks the file without "_en".
        narrate(intArg(args, 0).value_or(0) != 0 ? "host_info_en.mp3" : "host_info.mp3");
    });
    table_.define("JniStopSound", "()V", [this](const auto&) { narrator_->stop(); });
    // Both reading handlers copy this lambda, as the local is gone once defineMethods returns.
    // Theme 2, picture 5 and "_en" give "host_story_2_5_en.mp3".
    const auto story = [this](const std::vector<easel::HostArg>& args, const char* suffix) {
        const auto theme = intArg(args, 0), picture = intArg(args, 1);
        if (!theme || !picture) return log_.line("host: a story needs a theme and a picture");
        narrate(easel::format("host_story_%d_%d%s.mp3", *theme, *picture, suffix));
    };
    table_.define("JniReadingSound", "(II)V", [story](const auto& args) { story(args, ""); });
    table_.define("JniReadingSoundEn", "(II)V", [story](const auto& args) { story(args, "_en"); });
    table_.define("EventView", "(Ljava/lang/String;)V", [this](const auto& args) {
        const auto* url = args.empty() ? nullptr : std::get_if<std::string>(&args[0]);
        openEventPage(url ? *url : std::string());
    });
}

void PlayerHost::narrate(const std::string& file) {
    // When the file is missing, play is not called, so a narration already running goes on.
    if (assets_.exists(file)) narrator_->play(file);
}

void PlayerHost::openEventPage(const std::string& url) {
    if (!isWebAddress(url)) {
        log_.print("host: EventView refused \"%s\": not an http(s) address",
                   printable(withoutCredentials(url).substr(0, 200)).c_str());
        return;
    }
    // Calling an empty std::function would throw, so a host without an opener stops here.
    if (!openPage_) return;
    if (const std::string problem = openPage_(url); !problem.empty())
        log_.print("host: cannot open the event page: %s", problem.c_str());
    else
        log_.print("host: opened %s in the browser", withoutCredentials(url).c_str());
}

bool isWebAddress(const std::string& url) {
    if (url.size() > kMaxUrlLength) return false;
    const bool https = startsWithIgnoringCase(url, "https://");
    if (!https && !startsWithIgnoringCase(url, "http://")) return false;
    const size_t hostStart = https ? 8 : 7;
    if (url.size() == hostStart || url[hostStart] == '/') return false;
    return std::none_of(url.begin(), url.end(), [](char c) {
        // Without the cast, bytes from 0x80 up could be negative and be refused as control
        // characters.
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
}

// --- BrowserOpener

// Exiting does not wait for a browser still starting; the system reaps what is left.
BrowserOpener::~BrowserOpener() {
    reapFinished();
}

std::string BrowserOpener::open(const std::string& url) {
    reapFinished();
    // argv wants writable char pointers, so both strings are local copies that live until the
    // spawn call returns.
    std::string program = "xdg-open";
    std::string address = url;
    char* argv[] = {program.data(), address.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns the error number itself instead of setting errno. Success says only
    // that the child was started, not that a page appeared.
    if (const int error = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ))
        return std::string("cannot start xdg-open: ") + std::strerror(error);
    children_.push_back(pid);
    return "";
}

void BrowserOpener::reapFinished() {
    std::erase_if(children_, [](int pid) {
        int status = 0;
        // With WNOHANG, 0 means still running and the pid is kept. A reaped child gives its pid
        // and an error gives -1; both drop the entry.
        return waitpid(pid, &status, WNOHANG) != 0;
    });
}

}  // namespace dabble::player
