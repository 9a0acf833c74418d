// The headless runner's script parser on any text.
#include <cmath>

#include "FuzzTarget.h"
#include "Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto result = dabble::player::parseScript(dabble::fuzz::textOf(data, size));
    for (const auto& command : result.commands) {
        // Whatever parses is finite and in range, or the runner would feed it to the engine.
        if (!std::isfinite(command.from.x) || !std::isfinite(command.from.y) ||
            !std::isfinite(command.to.x) || !std::isfinite(command.to.y) ||
            !(command.seconds >= 0 && command.seconds <= 3600))
            __builtin_trap();
    }
    return 0;
}
