// The command line of `dabble`: the input is split at NUL bytes into arguments.
#include <vector>

#include "FuzzTarget.h"
#include "PlayerOptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args{"dabble"};
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current += char(data[i]);
        }
    }
    // Bytes after the last NUL become an argument only when there are some, while two NULs in a
    // row yield an empty one: a NUL NUL b gives dabble, a, an empty string and b.
    if (!current.empty()) args.push_back(current);
    // These point into the strings of args, which must not change from here on.
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    (void)dabble::player::parseOptions(int(argv.size()), argv.data());
    (void)dabble::player::parseFrameSize(dabble::fuzz::textOf(data, size));
    return 0;
}
