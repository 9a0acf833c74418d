// The text form of store values, shared by every store backend so that they agree on it.
#pragma once

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace easel::store_text {

// Leading decimal integer as atoi reads it (white space, optional sign, digits; 0 if none),
// clamped to the range of int instead of overflowing.
inline int toInteger(const std::string& text) {
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return int(value);
}

inline float toFloat(const std::string& text) {
    return std::strtof(text.c_str(), nullptr);
}

inline std::string fromInteger(int value) {
    return std::to_string(value);
}

// Nine significant digits read back to the same float.
inline std::string fromFloat(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", double(value));
    return text;
}

}  // namespace easel::store_text
