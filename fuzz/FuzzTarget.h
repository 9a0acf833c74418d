// The entry point every fuzz target defines. libFuzzer calls it with each input it makes; in a
// normal build the replay driver (ReplayMain.cpp) calls it with every file of a seed corpus.
// A target returns 0 and must neither crash, hang, leak nor trip a sanitizer on any input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace dabble::fuzz {

inline std::span<const uint8_t> bytesOf(const uint8_t* data, size_t size) {
    return {data, size};
}
inline std::string textOf(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace dabble::fuzz
