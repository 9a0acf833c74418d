/*
 * Keeps one file-local set of counters and hands it out by reference, so callers change it in
 * place.
 */
#include "shell/RunCounters.h"

namespace dabble {

namespace {

RunCounters counters;

}  // namespace

RunCounters& runCounters() {
    return counters;
}

void resetRunCounters() {
    counters = {};
}

}  // namespace dabble
