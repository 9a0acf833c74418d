// A key-value store held in memory, with the same text semantics and transaction behaviour as
// the SQLite store. For tests that do not care about persistence.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>

#include "easel/store.h"

namespace easel {
namespace {

class MemoryStore final : public KeyValueStore {
public:
    int integer(const std::string& key, int def) override {
        const auto v = find(key);
        return v ? std::atoi(v->c_str()) : def;
    }
    float floating(const std::string& key, float def) override {
        const auto v = find(key);
        return v ? std::strtof(v->c_str(), nullptr) : def;
    }
    std::string string(const std::string& key, const std::string& def) override {
        const auto v = find(key);
        return v ? *v : def;
    }
    void setInteger(const std::string& key, int value) override {
        set(key, std::to_string(value));
    }
    void setFloat(const std::string& key, float value) override {
        char text[32];
        std::snprintf(text, sizeof text, "%.9g", double(value));
        set(key, text);
    }
    void setString(const std::string& key, const std::string& value) override { set(key, value); }
    void flush() override {}

protected:
    void beginGroup() override {
        if (depth_++ == 0) saved_ = values_;
    }
    void endGroup(bool commit) override {
        if (--depth_ == 0 && !commit) values_ = saved_;
    }

private:
    std::optional<std::string> find(const std::string& key) const {
        const auto it = values_.find(key);
        if (it == values_.end()) return std::nullopt;
        return it->second;
    }
    void set(const std::string& key, std::string value) { values_[key] = std::move(value); }

    std::map<std::string, std::string> values_, saved_;
    int depth_ = 0;
};

}  // namespace

std::unique_ptr<KeyValueStore> makeMemoryStore() { return std::make_unique<MemoryStore>(); }

}  // namespace easel
