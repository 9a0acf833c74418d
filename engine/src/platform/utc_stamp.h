// The current time in UTC as text, for names and notes a person reads later.
#pragma once

#include <ctime>
#include <string>

namespace easel {

// Now, in UTC, written by a strftime format ("%Y%m%d-%H%M%S"); at most 31 characters.
inline std::string utcStamp(const char* format) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    const size_t length = std::strftime(text, sizeof text, format, &utc);
    return std::string(text, length);
}

}  // namespace easel
