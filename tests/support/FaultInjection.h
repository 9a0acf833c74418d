// Faults on demand, in the style of SQLite's own I/O-error tests: a plan that counts every write,
// sync, rename and removal of the writable directory and of the store's files and fails the
// ones a test chooses, the way a full or failing disk would.
//
// The writable directory's steps reach the plan through FileSystem::setFaults; the store's reach
// it through a SQLite VFS, "dabble-faults", that passes every call to the system's VFS after
// asking the plan about each write and sync. A commit fails when the write or the sync of its
// journal does.
#pragma once

#include <array>
#include <memory>

#include "easel/files.h"
#include "easel/store.h"

namespace dabble::test {

class FaultPlan final : public easel::FileFaults {
  public:
    // Fails the nth step of a kind from now on (1 is the next one), once.
    void failNth(easel::FileStep step, int n);
    // Fails every step of a kind from now on.
    void failEvery(easel::FileStep step);
    // No more failures; the counts start again from 0.
    void clear();

    // How many steps of a kind were asked about since the last clear().
    [[nodiscard]] int seen(easel::FileStep step) const { return seen_[index(step)]; }
    // How many steps failed since the last clear().
    [[nodiscard]] int failures() const { return failures_; }

    bool fails(easel::FileStep step) override;

  private:
    static size_t index(easel::FileStep step) { return size_t(step); }

    std::array<int, 4> seen_{};
    std::array<int, 4> failAt_{};  // 0: none
    std::array<bool, 4> failAll_{};
    int failures_ = 0;
};

// The VFS name to open a store with (SqliteOptions::vfs) so that its writes and syncs ask
// `plan`; the VFS is registered on first use. One plan at a time: the last one given is asked.
const char* faultyVfs(std::shared_ptr<FaultPlan> plan);

}  // namespace dabble::test
