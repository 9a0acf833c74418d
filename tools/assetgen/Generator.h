// The asset-pack generator: runs every job on a pool of threads and writes the pack.
//
// Files are written through a temporary name and renamed, so an interrupted run never leaves a
// truncated file behind. A full run also checks that every manifest entry was made and writes
// the contact sheet, a single PNG showing a selection of the pack for people to look at.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace assetgen {

struct GenerateOptions {
    std::string outDir;
    std::string contactSheet;       // empty: none
    std::string screensDir;         // full-size screen mock-ups; empty: none
    int threads = 0;                // 0: one per core
    std::vector<std::string> only;  // glob patterns of file names; empty: everything
};

// Writes the pack; returns false (after saying why on `log`) when a file could not be made or
// written, or when a full run left a manifest entry out.
bool generateAssets(const GenerateOptions& options, std::ostream& log);

// Every file name a full run makes.
std::vector<std::string> generatedFileNames();

}  // namespace assetgen
