// The text form of store values, shared by every store backend so that they agree on it.
#pragma once

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "easel/store.h"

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

namespace easel {

// A store that keeps every value as text: the typed reads and writes in one place, the backends
// supply reading and writing one key's text.
class TextStore : public KeyValueStore {
  protected:
    int readInteger(const std::string& key, int def) override {
        const auto v = readText(key);
        return v ? store_text::toInteger(*v) : def;
    }
    float readFloat(const std::string& key, float def) override {
        const auto v = readText(key);
        return v ? store_text::toFloat(*v) : def;
    }
    std::string readString(const std::string& key, const std::string& def) override {
        auto v = readText(key);
        return v ? std::move(*v) : def;
    }
    bool holds(const std::string& key) override { return readText(key).has_value(); }

  protected:
    bool writeInteger(const std::string& key, int value) override {
        return writeText(key, store_text::fromInteger(value));
    }
    bool writeFloat(const std::string& key, float value) override {
        return writeText(key, store_text::fromFloat(value));
    }
    bool writeString(const std::string& key, const std::string& value) override {
        return writeText(key, value);
    }

    virtual std::optional<std::string> readText(const std::string& key) = 0;
    // True when the write was taken.
    virtual bool writeText(const std::string& key, const std::string& text) = 0;
};

// Values held in memory as text, with what undoes a group: each open group keeps the values as
// they were when it began, and a group that does not commit puts them back.
class GroupedValues {
  public:
    [[nodiscard]] std::optional<std::string> find(const std::string& key) const {
        const auto it = values_.find(key);
        if (it == values_.end()) return std::nullopt;
        return it->second;
    }
    void set(const std::string& key, const std::string& text) { values_[key] = text; }

    void beginGroup() { saved_.push_back(values_); }
    void endGroup(bool commit) {
        if (saved_.empty()) return;
        if (!commit) values_ = std::move(saved_.back());
        saved_.pop_back();
    }

  private:
    std::map<std::string, std::string> values_;
    std::vector<std::map<std::string, std::string>> saved_;
};

}  // namespace easel
