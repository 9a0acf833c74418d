// Files: the asset search path, the writable directory, confined removal and atomic writes.
//
// Names that come from assets, the store or the app are bare file names; anything that could
// step outside its directory is refused before a path is formed from it.
#include "easel/files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "easel/log.h"

namespace easel {
namespace {

// The size test keeps the root directory: "/data//" becomes "/data", but "/" stays "/".
std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// A non-empty HOME wins over the password database. The result is empty when neither gives a
// directory, which callers must handle.
std::string homeDir() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return {};
}

// Writes all of `bytes` to `fd`, retrying short writes and interrupted calls.
bool writeAll(int fd, std::span<const uint8_t> bytes) {
    // Counts the bytes already written: if 4 of 10 go out, the next call starts at offset 4 with 6
    // left. An empty span succeeds without any write.
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A result of zero also counts as failure, so the loop cannot spin without progress.
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

bool syncDirectory(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

// --- construction and names

FileSystem::FileSystem(Log& log, std::vector<std::string> assetDirs, std::string writableDir)
    : log_(log), writableDir_(withoutTrailingSlashes(std::move(writableDir))) {
    if (writableDir_.empty())
        writableDir_ = withoutTrailingSlashes(defaultWritableDir(kEngineFolder));
    // Order is kept because the search takes the first match. Empty entries are dropped, as
    // joining one with "/" would point at the root directory.
    for (std::string& dir : assetDirs)
        if (!dir.empty()) assetDirs_.push_back(withoutTrailingSlashes(std::move(dir)));
}

std::string FileSystem::defaultWritableDir(const std::string& folder) {
    // Relative values of XDG_DATA_HOME are invalid and must be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return withoutTrailingSlashes(xdg) + "/" + folder;
    const std::string home = homeDir();
    if (!home.empty()) return withoutTrailingSlashes(home) + "/.local/share/" + folder;
    // With no home directory either, the path is relative to the current working directory.
    return "./" + folder;
}

// Any ".." is refused, even inside a name such as "a..b.png". NUL is refused because C calls would
// end the path there.
bool FileSystem::isBareName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find("..") == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// --- the writable directory

std::string FileSystem::writablePath() const {
    std::error_code error;
    std::filesystem::create_directories(writableDir_, error);
    // The flag limits this message to one per object, while creation is tried again on every call.
    // The path is returned even on failure, leaving the later open to fail.
    if (error && !reportedUncreatable_) {
        reportedUncreatable_ = true;
        log_.print("files: cannot create the writable directory %s: %s", writableDir_.c_str(),
                   error.message().c_str());
    }
    return writableDir_ + "/";
}

// --- reading

std::optional<std::string> FileSystem::fullPathForAsset(const std::string& name) const {
    if (!isBareName(name)) {
        log_.print("files: refused asset name \"%s\": give a bare file name", name.c_str());
        return std::nullopt;
    }
    for (const std::string& dir : assetDirs_) {
        std::string path = dir + "/" + name;
        std::error_code error;
        // The error_code overload does not throw, so a directory that cannot be examined just
        // counts as having no match.
        if (std::filesystem::is_regular_file(path, error)) return path;
    }
    return std::nullopt;
}

std::optional<std::vector<uint8_t>> FileSystem::readAsset(const std::string& name) const {
    const std::string writable = writableDir_ + "/";
    // Two forms are accepted. With writable directory "/data/app", "/data/app/a.png" is read
    // directly, "/data/app/x/a.png" is refused, and plain "a.png" is looked up in the asset
    // directories.
    if (name.starts_with(writable)) {
        if (isBareName(name.substr(writable.size()))) return readFile(name);
        log_.print("files: refused path \"%s\": not directly in the writable directory",
                   name.c_str());
        return std::nullopt;
    }
    const auto path = fullPathForAsset(name);
    if (!path) return std::nullopt;
    return readFile(*path);
}

std::optional<std::vector<uint8_t>> FileSystem::readFile(const std::string& path) const {
    // Non-blocking, so that opening a FIFO returns at once instead of waiting for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // A missing file is the caller's to report: it knows what the file was for.
        if (errno != ENOENT) log_.print("files: cannot open %s: %s", path.c_str(), strerror(errno));
        return std::nullopt;
    }
    struct stat st {};
    const char* refusal = nullptr;
    if (::fstat(fd, &st) != 0)
        refusal = "it cannot be examined";
    else if (!S_ISREG(st.st_mode))
        refusal = "it is not a regular file";
    else if (uint64_t(st.st_size) > kLargestFileBytes)
        refusal = "it is larger than any image";
    if (refusal) {
        log_.print("files: %s is not read: %s", path.c_str(), refusal);
        ::close(fd);
        return std::nullopt;
    }
    std::vector<uint8_t> bytes;
    bytes.reserve(size_t(st.st_size));
    uint8_t chunk[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            log_.print("files: error reading %s: %s", path.c_str(), strerror(errno));
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        // A file that grows while it is read is held to the same cap.
        if (bytes.size() + size_t(n) > kLargestFileBytes) {
            log_.print("files: %s is not read: it is larger than any image", path.c_str());
            ::close(fd);
            return std::nullopt;
        }
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    ::close(fd);
    return bytes;
}

// --- the writable directory's contents

std::vector<std::string> FileSystem::writableFileNames() const {
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator it(writableDir_, error), end; !error && it != end;
         it.increment(error)) {
        if (it->is_regular_file(error)) names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

int FileSystem::removeUnfinishedWrites() const {
    int removed = 0;
    for (const std::string& name : writableFileNames()) {
        // ".rtx3.png.tmp-Ab12Cd": the form writeFileAtomically gives its temporaries.
        const size_t mark = name.rfind(".tmp-");
        if (name.size() < 2 || name[0] != '.' || mark == std::string::npos ||
            name.size() - mark != std::strlen(".tmp-XXXXXX"))
            continue;
        if (::unlink((writableDir_ + "/" + name).c_str()) == 0) ++removed;
    }
    if (removed > 0)
        log_.print("files: removed %d unfinished temporary files from %s", removed,
                   writableDir_.c_str());
    return removed;
}

bool FileSystem::canWrite(std::string& why) const {
    why.clear();
    const std::string dir = writablePath();
    std::string probe = dir + ".write-check.tmp-XXXXXX";
    const int fd = ::mkostemp(probe.data(), O_CLOEXEC);
    if (fd < 0) {
        why = "cannot write in " + writableDir_ + ": " + strerror(errno);
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    struct statvfs disk {};
    if (::statvfs(writableDir_.c_str(), &disk) == 0 &&
        uint64_t(disk.f_bavail) * disk.f_frsize < kRoomForASave) {
        why = "the disk of " + writableDir_ + " is full";
        return false;
    }
    return true;
}

// --- writing and removing

bool FileSystem::writeFileAtomically(const std::string& name,
                                     std::span<const uint8_t> bytes) const {
    const FileBytes file{name, bytes};
    return writeFilesAtomically({&file, 1});
}

bool FileSystem::writeFilesAtomically(std::span<const FileBytes> files) const {
    for (const FileBytes& file : files) {
        if (!isBareName(file.name)) {
            log_.print("files: refused file name \"%s\": give a bare file name", file.name.c_str());
            return false;
        }
    }
    const std::string dir = writablePath();
    // Every file is whole on disk under a temporary name before any takes its final name, so a
    // crash leaves either all the old files or, past a few renames, the new ones.
    std::vector<std::string> temps;
    for (const FileBytes& file : files) {
        std::optional<std::string> temp = writeTemporary(dir, file);
        if (!temp) {
            for (const std::string& staged : temps) ::unlink(staged.c_str());
            return false;
        }
        temps.push_back(std::move(*temp));
    }
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string finalPath = dir + files[i].name;
        if (injectedFailure(FileStep::rename) ||
            ::rename(temps[i].c_str(), finalPath.c_str()) != 0) {
            log_.print("files: cannot write %s (rename failed: %s)", finalPath.c_str(),
                       strerror(errno));
            for (size_t j = i; j < temps.size(); ++j) ::unlink(temps[j].c_str());
            return false;
        }
    }
    // The renames are durable only once the directory's entries are on disk: until then a power
    // cut can take the files away, so a write whose directory cannot be synced has not landed.
    if (injectedFailure(FileStep::sync) || !syncDirectory(withoutTrailingSlashes(dir))) {
        log_.print("files: wrote %s but could not make it durable (syncing its directory: %s)",
                   (dir + files.back().name).c_str(), strerror(errno));
        return false;
    }
    return true;
}

// The bytes in a new temporary file beside their final name (".NAME.tmp-XXXXXX"), synced; its
// path, or nothing with a log line and no file left.
std::optional<std::string> FileSystem::writeTemporary(const std::string& dir,
                                                      const FileBytes& file) const {
    const std::string finalPath = dir + file.name;
    std::string temp = dir + "." + file.name + ".tmp-XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        log_.print("files: cannot create a temporary file for %s: %s", finalPath.c_str(),
                   strerror(errno));
        return std::nullopt;
    }
    const char* failedStep = nullptr;
    int failure = 0;
    const auto check = [&](bool ok, const char* step) {
        if (!ok && !failedStep) {
            failedStep = step;
            failure = errno ? errno : EIO;
        }
    };
    errno = 0;
    check(::fchmod(fd, 0644) == 0, "chmod");
    if (!failedStep) check(!injectedFailure(FileStep::write) && writeAll(fd, file.bytes), "write");
    if (!failedStep) check(!injectedFailure(FileStep::sync) && ::fsync(fd) == 0, "fsync");
    check(::close(fd) == 0, "close");
    if (failedStep) {
        log_.print("files: cannot write %s (%s failed: %s)", finalPath.c_str(), failedStep,
                   strerror(failure));
        ::unlink(temp.c_str());
        return std::nullopt;
    }
    return temp;
}

bool FileSystem::removeFile(const std::string& path) const {
    const std::string writable = writableDir_ + "/";
    if (!path.starts_with(writable) || !isBareName(path.substr(writable.size()))) {
        log_.print("files: refused to remove \"%s\": not directly in the writable directory",
                   path.c_str());
        return false;
    }
    if (injectedFailure(FileStep::remove) || (::unlink(path.c_str()) != 0 && errno != ENOENT)) {
        log_.print("files: cannot remove %s: %s", path.c_str(), strerror(errno));
        return false;
    }
    return true;
}

bool FileSystem::injectedFailure(FileStep step) const {
    if (!faults_ || !faults_->fails(step)) return false;
    errno = EIO;
    return true;
}

}  // namespace easel
