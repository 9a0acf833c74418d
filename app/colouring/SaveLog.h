// The colouring screen's words for the steps of a save: one table of the log lines a save prints
// as the store reports each step (ArtworkStore::save), in the order they have always come.
// Whoever saves as the screen does (the demo's gallery, tests of the log) logs through it too.
#pragma once

#include "store/ArtworkStore.h"

namespace easel {
class Log;
}

namespace dabble {

// Logs the lines of one step of a save.
void logSaveStep(easel::Log& log, SaveStep step, const SaveProgress& progress);
// A listener for SaveRequest::onStep that logs every step to `log`, from any thread.
[[nodiscard]] SaveStepListener saveStepLogger(easel::Log& log);

}  // namespace dabble
