// Numbers read back from the persisted store, bounded before the app uses them.
//
// The store is outside input: a damaged or edited file can hold any text under any key. Every
// setting, page and count is read through these helpers, which clamp it into the range the app
// can use and log one line when the stored value lay outside, so no screen shows a blank card,
// no loop runs for ever and no arithmetic overflows. The clamped value is what the app goes on
// with, so a later write stores a valid value, never the bad one.
#pragma once

#include <string>

namespace easel {
class KeyValueStore;
class Log;
}  // namespace easel

namespace dabble {

// The integer under `key` clamped into [lo, hi]; `fallback` when the key is missing. A value
// outside the range logs "store: KEY holds V, outside LO…HI; using C".
int storedIntegerInRange(easel::KeyValueStore& store, easel::Log& log, const std::string& key,
                         int lo, int hi, int fallback = 0);

// Leading decimal integer of a text as atoi reads it (0 if none), clamped to the range of int
// instead of overflowing.
int leadingInteger(const std::string& text);

}  // namespace dabble
