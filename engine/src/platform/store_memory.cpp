// A key-value store held in memory, with the same text semantics and group behaviour as the
// SQLite store. For tests that do not care about persistence, and, refusing every write while
// keeping its value for the run, the fallback when the store file cannot be opened at all.
#include <optional>
#include <string>
#include <utility>

#include "easel/store.h"
#include "platform/store_text.h"

namespace easel {
namespace {

class MemoryStore final : public TextStore {
  public:
    // An empty `refusal` takes every write; otherwise it is why every write is refused.
    explicit MemoryStore(std::string refusal) : refusal_(std::move(refusal)) {}

    bool commitPending() override { return refusal_.empty(); }
    [[nodiscard]] bool isPersistent() const override { return false; }
    bool probeWrite(std::string& why) override {
        why = refusal_;
        return refusal_.empty();
    }

  protected:
    bool beginGroup() override {
        values_.beginGroup();
        return refusal_.empty();
    }
    bool endGroup(bool commit) override {
        values_.endGroup(commit);
        return commit && refusal_.empty();
    }

  private:
    std::optional<std::string> readText(const std::string& key) override {
        return values_.find(key);
    }
    bool writeText(const std::string& key, const std::string& text) override {
        values_.set(key, text);
        return refusal_.empty();
    }

    std::string refusal_;
    GroupedValues values_;
};

}  // namespace

std::unique_ptr<KeyValueStore> makeMemoryStore() {
    return std::make_unique<MemoryStore>(std::string());
}

std::unique_ptr<KeyValueStore> makeUnkeptStore(std::string why) {
    return std::make_unique<MemoryStore>(why.empty() ? "nothing is kept" : std::move(why));
}

}  // namespace easel
