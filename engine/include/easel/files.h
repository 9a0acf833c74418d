// Files: the asset search path and the writable directory.
//
// Asset names and file names handed to this service are bare names ("btnBack.png", "rtx3.png"):
// a name that contains a path separator or ".." is refused with a log line and never resolved.
// On Linux the default writable directory is $XDG_DATA_HOME/FOLDER, else ~/.local/share/FOLDER,
// where the host names FOLDER at start-up; it is created on first use.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace easel {

class Log;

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
    // caller knows what the file was for); other read errors are logged.
    [[nodiscard]] std::optional<std::vector<uint8_t>> readFile(const std::string& path) const;

    // Writes a bare-named file of the writable directory atomically: temporary file in the same
    // directory, fsync, rename over the final name, fsync of the directory. A crash at any moment
    // leaves the old file or the new one, never a truncated one.
    bool writeFileAtomically(const std::string& name, std::span<const uint8_t> bytes) const;
    // Removes a file by full path; refused (logged, false) unless the path lies directly in the
    // writable directory.
    bool removeFile(const std::string& path) const;

  private:
    Log& log_;
    std::vector<std::string> assetDirs_;
    std::string writableDir_;
    mutable bool reportedUncreatable_ = false;  // the log says it once, not at every use
};

}  // namespace easel
