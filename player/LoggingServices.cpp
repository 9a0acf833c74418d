// The logging decorators of the player's services.
#include "LoggingServices.h"

#include "easel/files.h"
#include "easel/log.h"

namespace dabble::player {

// --- AssetProbe

bool AssetProbe::exists(const std::string& name) {
    if (files_.fullPathForAsset(name)) return true;
    std::lock_guard lock(mutex_);
    if (reported_.insert(name).second) log_.print("missing asset: %s", printable(name).c_str());
    return false;
}

// --- LoggingAudio

easel::SoundId LoggingAudio::playEffect(const std::string& file) {
    assets_.exists(file);
    const easel::SoundId id = inner_->playEffect(file);
    log_.print("audio: effect %s id=%u", printable(file).c_str(), id);
    return id;
}

void LoggingAudio::stopEffect(easel::SoundId id) {
    log_.print("audio: stop %u", id);
    inner_->stopEffect(id);
}

void LoggingAudio::stopAllEffects() {
    log_.line("audio: stop all");
    inner_->stopAllEffects();
}

void LoggingAudio::playMusic(const std::string& file, bool loop) {
    assets_.exists(file);
    log_.print("audio: music %s%s", printable(file).c_str(), loop ? " loop" : "");
    inner_->playMusic(file, loop);
}

void LoggingAudio::stopMusic() {
    log_.line("audio: music stop");
    inner_->stopMusic();
}

void LoggingAudio::pauseMusic() {
    log_.line("audio: music pause");
    inner_->pauseMusic();
}

void LoggingAudio::resumeMusic() {
    log_.line("audio: music resume");
    inner_->resumeMusic();
}

void LoggingAudio::setMusicVolume(float volume) {
    log_.print("audio: music volume %g", volume);
    inner_->setMusicVolume(volume);
}

// --- LoggingHttpClient

void LoggingHttpClient::send(easel::Ptr<easel::HttpRequest> request) {
    const char* method = request->method == easel::HttpRequest::Method::Post ? "POST" : "GET";
    log_.print("http: %s %s", method, printable(withoutCredentials(request->url)).c_str());
    ++inFlight_;
    request->callback = [this, answer = std::move(request->callback)](
                            easel::HttpRequest& sent, const easel::HttpResponse& response) {
        --inFlight_;
        log_.print("http: answer %ld, %zu bytes", response.status, response.body.size());
        if (answer) answer(sent, response);
    };
    inner_->send(std::move(request));
}

// --- LoggingMessageBox

void LoggingMessageBox::show(const std::string& title, const std::string& text) {
    log_.print("message box: \"%s\" \"%s\"", printable(title).c_str(), printable(text).c_str());
    if (!show_) return;
    if (const std::string problem = show_(title, text); !problem.empty())
        log_.print("message box: not shown: %s", printable(problem).c_str());
}

std::string withoutCredentials(const std::string& url) {
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos) return url;
    const size_t hostStart = scheme + 3;
    const size_t hostEnd = url.find_first_of("/?#", hostStart);
    const size_t at = url.rfind('@', hostEnd == std::string::npos ? url.size() : hostEnd);
    if (at == std::string::npos || at < hostStart) return url;
    return url.substr(0, hostStart) + url.substr(at + 1);
}

std::string printable(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return out;
}

}  // namespace dabble::player
