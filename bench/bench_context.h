// The engine the app benchmarks run on: software renderer, one asset directory, a writable
// directory, a 720 × 1280 frame and the large device profile.
#pragma once

#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "colouring/DrawingScene.h"
#include "easel/context.h"
#include "easel/software_renderer.h"
#include "shell/DeviceProfile.h"

namespace dabble::bench {

// A context made current, with the frame size, design resolution and profile set as at launch.
inline std::unique_ptr<easel::Context> makeLargeProfileContext(const std::string& assetDir,
                                                               const std::string& dataDir) {
    easel::ContextParts parts;
    parts.log = std::make_shared<easel::Log>();
    parts.files = std::make_unique<easel::FileSystem>(*parts.log,
                                                      std::vector<std::string>{assetDir}, dataDir);
    parts.renderer = easel::makeSoftwareRenderer();
    auto context = std::make_unique<easel::Context>(std::move(parts));
    context->makeCurrent();
    context->director().setFrameSize({720, 1280});
    context->director().setDesignResolution(kLargeDesignSize);
    applyProfileRule();
    return context;
}

// The colouring scene of the selected picture, running and past its opening move (1.5 s of ticks).
inline DrawingScene* runColouringScene(easel::Director& director) {
    director.runWithScene(DrawingScene::scene());
    for (int i = 0; i < 90; ++i) director.tick(1.0 / 60);
    return dynamic_cast<DrawingScene*>(director.runningScene()->children().front().get());
}

// The process's resident memory in kB, from /proc.
inline long residentKilobytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace dabble::bench
