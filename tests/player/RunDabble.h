// Runs the built `dabble` binary for end-to-end tests: its exit status, what it printed, and a
// scratch directory per test that is removed afterwards.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "easel/png.h"
#include "easel/types.h"

namespace dabble::player::test {

struct RunResult {
    int exitStatus = -1;  // the process's exit code; -1 when it did not exit normally
    std::string out, err;
};

// A fresh directory under the system's temporary directory, removed on destruction.
class ScratchDir {
  public:
    explicit ScratchDir(const std::string& name);
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    [[nodiscard]] std::string operator/(const std::string& name) const {
        return (path_ / name).string();
    }

  private:
    std::filesystem::path path_;
};

// Runs dabble with these arguments to its end; extra environment entries ("NAME=value") replace
// inherited ones of the same name.
RunResult runDabble(const std::vector<std::string>& args,
                    const std::vector<std::string>& extraEnv = {});

// Starts dabble without waiting; stdout and stderr go to the given files. Returns the pid.
int startDabble(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
                const std::string& outFile, const std::string& errFile);
// The same for any program: command[0] is its full path.
int startProgram(const std::vector<std::string>& command, const std::vector<std::string>& extraEnv,
                 const std::string& outFile, const std::string& errFile);
RunResult runProgram(const std::vector<std::string>& command,
                     const std::vector<std::string>& extraEnv = {});
// Waits for a started process; its exit status, or -1 when it did not exit normally.
int waitForExit(int pid);

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& text);
std::vector<std::string> linesOf(const std::string& text);

// A screenshot read back, with pixels addressed from the top-left.
struct Picture {
    easel::Image image;
    [[nodiscard]] bool ok() const { return image.width > 0; }
    [[nodiscard]] easel::Color4B at(int x, int y) const;
};
Picture readPicture(const std::string& path);

}  // namespace dabble::player::test
