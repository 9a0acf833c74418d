// A key-value store held in memory, with the same text semantics and group behaviour as the
// SQLite store. For tests that do not care about persistence, and the fallback when the store
// file cannot be opened at all.
#include <map>
#include <optional>
#include <vector>

#include "easel/store.h"
#include "platform/store_text.h"

namespace easel {
namespace {

class MemoryStore final : public KeyValueStore {
  public:
    int integer(const std::string& key, int def) override {
        const auto v = find(key);
        return v ? store_text::toInteger(*v) : def;
    }
    float floating(const std::string& key, float def) override {
        const auto v = find(key);
        return v ? store_text::toFloat(*v) : def;
    }
    std::string string(const std::string& key, const std::string& def) override {
        const auto v = find(key);
        return v ? *v : def;
    }
    void setInteger(const std::string& key, int value) override {
        set(key, store_text::fromInteger(value));
    }
    void setFloat(const std::string& key, float value) override {
        set(key, store_text::fromFloat(value));
    }
    void setString(const std::string& key, const std::string& value) override { set(key, value); }
    void flush() override {}

  protected:
    // Each open group keeps the values as they were when it began.
    void beginGroup() override { saved_.push_back(values_); }
    void endGroup(bool commit) override {
        if (saved_.empty()) return;
        if (!commit) values_ = std::move(saved_.back());
        saved_.pop_back();
    }

  private:
    std::optional<std::string> find(const std::string& key) const {
        const auto it = values_.find(key);
        if (it == values_.end()) return std::nullopt;
        return it->second;
    }
    void set(const std::string& key, std::string value) { values_[key] = std::move(value); }

    std::map<std::string, std::string> values_;
    std::vector<std::map<std::string, std::string>> saved_;
};

}  // namespace

std::unique_ptr<KeyValueStore> makeMemoryStore() {
    return std::make_unique<MemoryStore>();
}

}  // namespace easel
