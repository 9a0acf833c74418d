// The generator's unit of work: a job makes one or more files of the pack in memory. Jobs share
// nothing mutable, take their randomness from a generator seeded by their own name and can run
// on any thread in any order, so the pack is the same bytes on every run.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Raster.h"

namespace assetgen {

struct OutputFile {
    std::string name;
    std::vector<uint8_t> bytes;
};

struct JobResult {
    std::vector<OutputFile> files;
    std::vector<std::string> notes;  // log lines (a fallback taken, a tool missing)
};

struct Job {
    std::string name;                  // the main file it makes; also the seed of its randomness
    std::vector<std::string> outputs;  // every file it makes
    std::function<void(JobResult&)> run;
};

// Fixed-seed generator (SplitMix64): the same seed gives the same numbers on every machine.
class Rng {
  public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    explicit Rng(const std::string& seed);
    uint64_t next();
    float uniform();                  // [0, 1)
    float range(float lo, float hi);  // [lo, hi)
    int below(int n);                 // 0 … n − 1

  private:
    uint64_t state_;
};

// PNG bytes of a canvas (RGBA, or RGB when opaque is set).
std::vector<uint8_t> pngOf(const Canvas& c, bool opaque = false);
void addPng(JobResult& r, const std::string& name, const Canvas& c, bool opaque = false);

// A job that makes exactly one PNG.
Job imageJob(const std::string& name, std::function<Canvas()> draw, bool opaque = false);

// Two jobs for an image with an English form: base + ".png" (Korean) and base + "_en.png".
void localisedImageJobs(std::vector<Job>& jobs, const std::string& base,
                        std::function<Canvas(bool english)> draw);

// The registries of each drawing module.
void addPictureJobs(std::vector<Job>& jobs);
void addControlJobs(std::vector<Job>& jobs);
void addScreenJobs(std::vector<Job>& jobs);
void addDecorationJobs(std::vector<Job>& jobs);
void addSpriteSheetJobs(std::vector<Job>& jobs);
void addDefinitionJobs(std::vector<Job>& jobs);
void addSoundJobs(std::vector<Job>& jobs);

}  // namespace assetgen
