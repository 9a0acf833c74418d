// Files: the asset search path and the writable directory.
//
// Asset names and file names handed to this service are bare names ("btnBack.png", "rtx3.png"):
// a name that contains a path separator or ".." is refused with a log line and never resolved.
// On Linux the default writable directory is $XDG_DATA_HOME/FOLDER, else ~/.local/share/FOLDER,
// where the host names FOLDER at start-up; it is created on first use.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace easel {

class Log;

// The steps that change the writable directory (and, through a test's SQLite VFS, the store).
enum class FileStep { write, sync, rename, remove };

// Decides, step by step, whether a change fails as a full or failing disk would. Tests install
// one to fail the Nth write, sync or rename of a save and check that nothing is lost.
class FileFaults {
  public:
    virtual ~FileFaults() = default;
    // True when this step must fail; the call then fails with EIO, as the system call would.
    virtual bool fails(FileStep step) = 0;
};

class FileSystem {
  public:
    // An empty `writableDir` means defaultWritableDir(kEngineFolder).
    FileSystem(Log& log, std::vector<std::string> assetDirs, std::string writableDir);

    // The folder of a context that was given no writable directory at all.
    static constexpr const char* kEngineFolder = "easel";
    // The default writable directory of this platform for the host's data folder name (not yet
    // created).
    static std::string defaultWritableDir(const std::string& folder);
    // True for a plain file name: not empty, no '/', no '\\', no "..", no NUL byte.
    static bool isBareName(const std::string& name);

    // The writable directory with a trailing '/', created if missing.
    [[nodiscard]] std::string writablePath() const;
    [[nodiscard]] const std::vector<std::string>& assetDirs() const { return assetDirs_; }

    // The full path of a bare asset name in the first asset directory that has it, or nothing.
    [[nodiscard]] std::optional<std::string> fullPathForAsset(const std::string& name) const;
    // Reads an asset by bare name, or a file of the writable directory when given a full path
    // directly inside it (a saved picture). Anything else is refused with a log line.
    [[nodiscard]] std::optional<std::vector<uint8_t>> readAsset(const std::string& name) const;
    // Reads a file by the path given. A missing file returns nothing without a log line (the
    // caller knows what the file was for). Only a regular file of at most kLargestFileBytes is
    // read, and it is opened without blocking, so a FIFO, a device or a link to one can neither
    // hang nor exhaust memory: anything else returns nothing with one log line, as do read errors.
    [[nodiscard]] std::optional<std::vector<uint8_t>> readFile(const std::string& path) const;
    // Larger than any image the app shows (an uncompressed 4096 × 4096 RGBA PNG).
    static constexpr size_t kLargestFileBytes = size_t(64) << 20;

    // The names of the regular files directly in the writable directory, sorted.
    [[nodiscard]] std::vector<std::string> writableFileNames() const;
    // Removes the temporaries that writes cut short by a crash or a power cut left behind
    // (".NAME.tmp-XXXXXX"); returns how many. Only for the one process that owns the directory.
    int removeUnfinishedWrites() const;
    // Whether a file can be written in the writable directory now; false, with the reason, for a
    // directory that cannot be created or written, or a disk with less than kRoomForASave free.
    [[nodiscard]] bool canWrite(std::string& why) const;
    static constexpr uint64_t kRoomForASave = uint64_t(16) << 20;

    // Writes a bare-named file of the writable directory atomically: temporary file in the same
    // directory, fsync, rename over the final name, fsync of the directory. A crash at any moment
    // leaves the old file or the new one, never a truncated one. False (logged) when any step
    // failed, the directory's sync included: the file may then be in place but not yet durable.
    bool writeFileAtomically(const std::string& name, std::span<const uint8_t> bytes) const;
    // Several files that belong together (a saved picture's two images): each is written and
    // synced under a temporary name first, then all are renamed and the directory synced once,
    // so a crash leaves them apart only between two renames. False (logged) when any step
    // failed; the files renamed before the failure are then in place.
    struct FileBytes {
        std::string name;
        std::span<const uint8_t> bytes;
    };
    bool writeFilesAtomically(std::span<const FileBytes> files) const;
    // Removes a file by full path; true when it is gone (a missing file is already gone). Refused
    // (logged, false) unless the path lies directly in the writable directory.
    bool removeFile(const std::string& path) const;

    // Makes chosen writes, syncs, renames and removals fail (tests); null for none.
    void setFaults(std::shared_ptr<FileFaults> faults) { faults_ = std::move(faults); }

  private:
    // Whether an injected fault fails this step (errno is then EIO).
    bool injectedFailure(FileStep step) const;
    std::optional<std::string> writeTemporary(const std::string& dir, const FileBytes& file) const;

    Log& log_;
    std::vector<std::string> assetDirs_;
    std::string writableDir_;
    mutable bool reportedUncreatable_ = false;  // the log says it once, not at every use
    std::shared_ptr<FileFaults> faults_;
};

}  // namespace easel
