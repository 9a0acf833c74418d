/*
 * Runs one save as a std::async task and keeps its future and theme in a PictureSave. start()
 * launches the task on a worker or runs it to the end before returning; isDone() and wait() only
 * observe the future, and finish() takes the result and refreshes the texture cache. finish() must
 * come last and only once, because get() leaves the future without a state.
 */
#include "colouring/PictureSave.h"

#include "easel/context.h"
#include "easel/files.h"
#include "easel/log.h"
#include "easel/render_texture.h"
#include "store/ArtworkKeys.h"

namespace dabble {
namespace {

constexpr const char* kBackgroundSetting = "savesInBackground";

// The whole save, on whichever thread runs it: it touches only the store, the files and the log,
// which may be used from any thread, and reads the captures' pixels in place.
std::optional<int> encodeWriteAndCommit(easel::KeyValueStore& kv, easel::FileSystem& files,
                                        easel::Log& log, SaveRequest request,
                                        const easel::RenderTexture* canvas,
                                        const easel::RenderTexture* screen) {
    // Even a save that runs on the caller's thread encodes the screen on a second one. Both
    // encodings must be in the request before save() gets it.
    auto screenEncoding = std::async(std::launch::async, [screen] { return screen->encodePng(); });
    request.canvasPng = canvas->encodePng();
    request.screenPng = screenEncoding.get();
    return ArtworkStore(kv, files, log).save(request);
}

}  // namespace

PictureSave::Where PictureSave::hostsChoice() {
    return easel::ctx().setting(kBackgroundSetting) == "1" ? Where::OnWorker : Where::Now;
}

PictureSave PictureSave::start(SaveRequest request, const easel::RenderTexture& canvasCapture,
                               const easel::RenderTexture& screenCapture, Where where) {
    easel::Context& context = easel::ctx();
    // Read before the request is moved into the task; finish() builds the file names from it.
    const int theme = request.theme;
    const auto policy = where == Where::OnWorker ? std::launch::async : std::launch::deferred;
    // std::async copies its arguments, hence std::ref for the services and plain pointers for the
    // captures, which must outlive the task.
    PictureSave save(std::async(policy, encodeWriteAndCommit, std::ref(context.store()),
                                std::ref(context.files()), std::ref(context.log()),
                                std::move(request), &canvasCapture, &screenCapture),
                     theme);
    if (where == Where::Now) save.outcome_.wait();  // runs the deferred save here, now
    return save;
}

bool PictureSave::isDone() const {
    return outcome_.wait_for(std::chrono::seconds(0)) != std::future_status::timeout;
}

void PictureSave::wait() const {
    outcome_.wait();
}

std::optional<int> PictureSave::finish() {
    const std::optional<int> n = outcome_.get();
    if (n) {
        easel::Context& context = easel::ctx();
        const std::string name = std::to_string(*n);
        for (const std::string& file :
             {keys::canvasImageFile(theme_, name), keys::screenImageFile(theme_, name)})
            context.textures().remove(context.files().writablePath() + file);
    }
    return n;
}

}  // namespace dabble
