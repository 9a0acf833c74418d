// A key-value store held in memory, with the same text semantics and group behaviour as the
// SQLite store. For tests that do not care about persistence, and the fallback when the store
// file cannot be opened at all.
#include <optional>

#include "easel/store.h"
#include "platform/store_text.h"

namespace easel {
namespace {

class MemoryStore final : public TextStore {
  public:
    void flush() override {}
    [[nodiscard]] bool isPersistent() const override { return false; }

  protected:
    void beginGroup() override { values_.beginGroup(); }
    void endGroup(bool commit) override { values_.endGroup(commit); }

  private:
    std::optional<std::string> readText(const std::string& key) override {
        return values_.find(key);
    }
    void writeText(const std::string& key, const std::string& text) override {
        values_.set(key, text);
    }

    GroupedValues values_;
};

}  // namespace

std::unique_ptr<KeyValueStore> makeMemoryStore() {
    return std::make_unique<MemoryStore>();
}

}  // namespace easel
