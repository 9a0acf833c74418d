// A save's image writer made of one writer of a single file, for tests that write both images
// the same way.
#pragma once

#include <functional>
#include <string>

#include "store/ArtworkStore.h"

namespace dabble::test {

using SingleImageWriter = std::function<bool(const std::string& fileName)>;

inline ImageWriter eachImageWith(SingleImageWriter writeOne) {
    return [writeOne = std::move(writeOne)](const std::string& canvas, const std::string& screen) {
        return writeOne(canvas) && writeOne(screen);
    };
}

}  // namespace dabble::test
