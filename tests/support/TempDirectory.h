// Fresh directories under the system temporary directory ($TMPDIR or /tmp) for tests, removed with
// everything in them.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace dabble::test {

// A new directory "<tmp>/<prefix>-XXXXXX"; "" when none can be made.
inline std::string makeTempDir(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

inline void removeTree(const std::string& dir) {
    std::error_code ignored;
    if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
}

// A new directory that lives as long as the object.
class TempDir {
  public:
    explicit TempDir(const std::string& prefix = "dabble-test") : path_(makeTempDir(prefix)) {}
    ~TempDir() { removeTree(path_); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    [[nodiscard]] const std::string& path() const { return path_; }
    [[nodiscard]] std::string file(const std::string& name) const { return path_ + "/" + name; }
    void write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        std::ofstream(file(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    void write(const std::string& name, const std::string& text) const {
        write(name, std::vector<uint8_t>(text.begin(), text.end()));
    }

  private:
    std::string path_;
};

}  // namespace dabble::test
