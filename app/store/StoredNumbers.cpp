/*
 * Bounds integers by clamping them, whether they come from a store key or from the front of a
 * text.
 */
#include "store/StoredNumbers.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "easel/log.h"
#include "easel/store.h"

namespace dabble {

int storedIntegerInRange(easel::KeyValueStore& store, easel::Log& log, const std::string& key,
                         int lo, int hi, int fallback) {
    const int stored = store.integer(key, fallback);
    // Needs lo <= hi; a fallback outside the range is clamped and logged too.
    const int clamped = std::clamp(stored, lo, hi);
    if (clamped != stored)
        log.print("store: %s holds %d, outside %d…%d; using %d", key.c_str(), stored, lo, hi,
                  clamped);
    return clamped;
}

int leadingInteger(const std::string& text) {
    // "99999999999" ends as INT_MAX, "12ab" as 12.
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    return int(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

}  // namespace dabble
