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

class MemoryStore final : public TextStore {
  public:
    void flush() override {}
    [[nodiscard]] bool isPersistent() const override { return false; }

  protected:
    // Each open group keeps the values as they were when it began.
    void beginGroup() override { saved_.push_back(values_); }
    void endGroup(bool commit) override {
        if (saved_.empty()) return;
        if (!commit) values_ = std::move(saved_.back());
        saved_.pop_back();
    }

  private:
    std::optional<std::string> readText(const std::string& key) override {
        const auto it = values_.find(key);
        if (it == values_.end()) return std::nullopt;
        return it->second;
    }
    void writeText(const std::string& key, const std::string& text) override {
        values_[key] = text;
    }

    std::map<std::string, std::string> values_;
    std::vector<std::map<std::string, std::string>> saved_;
};

}  // namespace

std::unique_ptr<KeyValueStore> makeMemoryStore() {
    return std::make_unique<MemoryStore>();
}

}  // namespace easel
