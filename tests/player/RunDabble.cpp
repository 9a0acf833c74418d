// Process and file helpers for the end-to-end tests of dabble.
#include "RunDabble.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

extern char** environ;

namespace dabble::player::test {

namespace fs = std::filesystem;

ScratchDir::ScratchDir(const std::string& name) {
    path_ =
        fs::temp_directory_path() / ("dabble-" + name + "-" + std::to_string(::getpid()) + "-" +
                                     std::to_string(reinterpret_cast<uintptr_t>(this) % 100000));
    fs::remove_all(path_);
    fs::create_directories(path_);
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

namespace {

// dabble with its arguments; a cross build's dabble runs through the emulator that runs this test.
std::vector<std::string> dabbleCommand(const std::vector<std::string>& args) {
    std::vector<std::string> command;
    if (*DABBLE_EMULATOR) command.emplace_back(DABBLE_EMULATOR);
    command.emplace_back(DABBLE_BINARY);
    command.insert(command.end(), args.begin(), args.end());
    return command;
}

}  // namespace

int startDabble(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
                const std::string& outFile, const std::string& errFile) {
    return startProgram(dabbleCommand(args), extraEnv, outFile, errFile);
}

int startProgram(const std::vector<std::string>& command, const std::vector<std::string>& extraEnv,
                 const std::string& outFile, const std::string& errFile) {
    std::vector<std::string> argStore = command;
    std::vector<char*> argv;
    for (auto& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);

    // The extra entries replace inherited ones of the same name.
    std::vector<std::string> envStore = extraEnv;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('=') + 1);
        const bool replaced = std::any_of(extraEnv.begin(), extraEnv.end(),
                                          [&](const auto& x) { return x.rfind(name, 0) == 0; });
        if (!replaced) envStore.push_back(entry);
    }
    std::vector<char*> envp;
    for (auto& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t pid = -1;
    const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

int waitForExit(int pid) {
    if (pid <= 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

RunResult runDabble(const std::vector<std::string>& args,
                    const std::vector<std::string>& extraEnv) {
    return runProgram(dabbleCommand(args), extraEnv);
}

RunResult runProgram(const std::vector<std::string>& command,
                     const std::vector<std::string>& extraEnv) {
    ScratchDir io("io");
    RunResult result;
    result.exitStatus = waitForExit(startProgram(command, extraEnv, io / "out", io / "err"));
    result.out = readFile(io / "out");
    result.err = readFile(io / "err");
    return result;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

easel::Color4B Picture::at(int x, int y) const {
    const uint8_t* p = image.rgba.data() + (size_t(y) * image.width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

Picture readPicture(const std::string& path) {
    const std::string bytes = readFile(path);
    const auto image =
        easel::decodePng({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
    return {image.value_or(easel::Image{})};
}

}  // namespace dabble::player::test
