// dabble-assetgen: writes the asset pack.
//
//   dabble-assetgen --out DIR [--contact-sheet FILE] [--screens DIR] [--jobs N] [--only PATTERN]...
//                   [--stamp FILE]
//
// --only keeps the jobs that make a file matching a glob pattern (for quick partial runs);
// --screens writes full-size mock-ups of the main screens; --stamp is touched after a complete,
// successful run, for the build to depend on.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "Generator.h"

namespace {

int usage() {
    std::cerr << "usage: dabble-assetgen --out DIR [--contact-sheet FILE] [--screens DIR] [--jobs "
                 "N] [--only PATTERN]... "
                 "[--stamp FILE]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    assetgen::GenerateOptions options;
    std::string stamp;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) return usage();
        const std::string value = argv[++i];
        if (arg == "--out") {
            options.outDir = value;
        } else if (arg == "--contact-sheet") {
            options.contactSheet = value;
        } else if (arg == "--screens") {
            options.screensDir = value;
        } else if (arg == "--jobs") {
            options.threads = std::atoi(value.c_str());
        } else if (arg == "--only") {
            options.only.push_back(value);
        } else if (arg == "--stamp") {
            stamp = value;
        } else {
            return usage();
        }
    }
    if (options.outDir.empty()) return usage();
    if (!assetgen::generateAssets(options, std::cout)) return 1;
    if (!stamp.empty()) std::ofstream(stamp, std::ios::trunc) << "complete\n";
    return 0;
}
