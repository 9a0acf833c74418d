/*
 * Turns the registered jobs into files on disk. The job list is extended with fine-resolution
 * copies, filtered by the patterns and run by worker threads, each job filling its own result slot
 * in memory. After the threads have joined, the calling thread alone writes the files, compares
 * them with what the jobs and the manifest promise, and builds the optional contact sheet and
 * mock-ups from the bytes still held in the results.
 */
#include "Generator.h"

#include <easel/png.h>
#include <easel/texture.h>
#include <fnmatch.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string_view>
#include <thread>

#include "ContactSheet.h"
#include "Jobs.h"
#include "Manifest.h"
#include "Text.h"

namespace assetgen {

namespace {

std::vector<Job> allJobs() {
    std::vector<Job> jobs;
    addPictureJobs(jobs);
    addScreenJobs(jobs);
    addControlJobs(jobs);
    addDecorationJobs(jobs);
    addDefinitionJobs(jobs);
    addSoundJobs(jobs);
    return jobs;
}

// Fine jobs call this from worker threads; a function-local static is initialised once even then,
// and the reference stays valid for the whole run.
const std::string& fineSetDirectory() {
    static const std::string dir = easel::assetSetDirectory(kFineScale);
    return dir;
}

// A file's name without the set directory, which patterns do not see.
std::string_view bareName(const std::string& name) {
    // The result points into the argument, so the caller's string must outlive it. With no slash
    // the whole name is returned.
    const size_t slash = name.rfind('/');
    return slash == std::string::npos ? std::string_view(name)
                                      : std::string_view(name).substr(slash + 1);
}

// The job again, drawing at the fine set's resolution and writing into its directory; nothing
// for a job that makes a file without a fine form (sounds, definitions, canvas stamps).
std::optional<Job> fineJob(const Job& job) {
    // One output without a fine form rules out the whole job, since a job can't be run for part of
    // its files.
    for (const std::string& out : job.outputs)
        if (!hasFineForm(out)) return std::nullopt;
    Job fine{fineSetDirectory() + "/" + job.name, {}, {}};
    for (const std::string& out : job.outputs)
        fine.outputs.push_back(fineSetDirectory() + "/" + out);
    // The run function is captured by copy because the job passed in sits in a vector that
    // withFineSet goes on growing.
    fine.run = [run = job.run](JobResult& r) {
        {
            const Resolution resolution(kFineScale);
            run(r);
        }
        // The wrapped function still uses the plain names. Without the prefix the results would
        // miss fine.outputs and take the place of the normal files.
        for (OutputFile& f : r.files) f.name = fineSetDirectory() + "/" + f.name;
    };
    return fine;
}

// A job is taken whole as soon as one output matches, so its other files are made too. Patterns
// see bare names, so "box*.png" picks both the normal and the fine job.
bool matches(const std::vector<std::string>& patterns, const Job& job) {
    if (patterns.empty()) return true;
    for (const std::string& out : job.outputs)
        for (const std::string& p : patterns)
            if (fnmatch(p.c_str(), std::string(bareName(out)).c_str(), 0) == 0) return true;
    return false;
}

// The temporary file sits beside its target, so the rename stays within one directory. A name may
// include the set directory, which must already exist.
bool writeFile(const std::filesystem::path& dir, const OutputFile& f, std::ostream& log) {
    const std::filesystem::path final = dir / f.name, temp = dir / (f.name + ".part");
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(f.bytes.data()), std::streamsize(f.bytes.size()));
        if (!out) {
            log << "assetgen: cannot write " << temp.string() << "\n";
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, final, ec);
    if (ec) {
        log << "assetgen: cannot rename " << temp.string() << ": " << ec.message() << "\n";
        return false;
    }
    return true;
}

std::vector<Job> withFineSet(std::vector<Job> jobs) {
    // The count is fixed before the loop because the list grows inside it; otherwise the fine jobs
    // would be offered to fineJob as well.
    const size_t base = jobs.size();
    for (size_t i = 0; i < base; ++i)
        if (std::optional<Job> fine = fineJob(jobs[i])) jobs.push_back(std::move(*fine));
    return jobs;
}

}  // namespace

std::vector<std::string> generatedFileNames() {
    std::vector<std::string> names;
    for (const Job& j : withFineSet(allJobs()))
        names.insert(names.end(), j.outputs.begin(), j.outputs.end());
    return names;
}

bool generateAssets(const GenerateOptions& options, std::ostream& log) {
    if (!hasKoreanFont())
        log << "assetgen: no Korean font found (install fonts-noto-cjk): Korean labels will be "
               "blank\n";
    std::vector<Job> jobs;
    for (Job& j : withFineSet(allJobs()))
        if (matches(options.only, j)) jobs.push_back(std::move(j));
    // Creating the fine set's directory also creates the output directory above it.
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(options.outDir) / fineSetDirectory(),
                                        ec);
    if (ec) {
        log << "assetgen: cannot create " << options.outDir << ": " << ec.message() << "\n";
        return false;
    }

    // Slow jobs first (pictures and sounds) so the pool never waits on a late long job.
    std::stable_partition(jobs.begin(), jobs.end(), [](const Job& j) {
        return j.outputs.size() > 1 || j.name.ends_with(".mp3");
    });
    // Sized after the reordering, so slot i belongs to job i. It must not be resized later:
    // workers fill the slots by reference and the map of made files points into them.
    std::vector<JobResult> results(jobs.size());
    std::atomic<size_t> next{0};
    const int threads = options.threads > 0
                            ? options.threads
                            : int(std::max(1u, std::thread::hardware_concurrency()));
    auto worker = [&] {
        // fetch_add hands each index to exactly one thread. With 3 jobs and 2 threads, 0, 1 and 2
        // are run, and drawing 3 or 4 ends a worker. A run function must not let an exception
        // escape, as that would terminate the program.
        for (size_t i; (i = next.fetch_add(1)) < jobs.size();) jobs[i].run(results[i]);
    };
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) pool.emplace_back(worker);
    // Joining makes the results visible here without a lock.
    for (std::thread& t : pool) t.join();

    bool ok = true;
    std::map<std::string, const OutputFile*> made;
    for (size_t i = 0; i < jobs.size(); ++i) {
        for (const std::string& note : results[i].notes) log << "assetgen: " << note << "\n";
        for (const OutputFile& f : results[i].files) {
            // An empty file is not recorded as made, so the check of the job's outputs below can
            // report it too.
            if (f.bytes.empty()) {
                log << "assetgen: " << f.name << " came out empty\n";
                ok = false;
                continue;
            }
            made[f.name] = &f;
            // The write stands left of && so that it still happens after an earlier failure.
            ok = writeFile(options.outDir, f, log) && ok;
        }
        for (const std::string& expected : jobs[i].outputs)
            if (!made.count(expected)) {
                log << "assetgen: job " << jobs[i].name << " did not make " << expected << "\n";
                ok = false;
            }
    }
    // With patterns set, absent entries are expected. Manifest names carry no directory, so fine
    // files are covered by the outputs check above.
    if (options.only.empty()) {
        for (const AssetEntry& e : manifest())
            if (!made.count(e.name)) {
                log << "assetgen: nothing makes the " << kindName(e.kind) << " " << e.name << "\n";
                ok = false;
            }
    }
    if (!options.contactSheet.empty()) {
        std::map<std::string, const std::vector<uint8_t>*> files;
        for (const auto& [name, f] : made) files[name] = &f->bytes;
        const std::vector<uint8_t> sheet = makeContactSheet(files);
        if (sheet.empty()) {
            log << "assetgen: the contact sheet needs the full pack\n";
        } else {
            const std::filesystem::path p(options.contactSheet);
            // A bare "sheet.png" has an empty parent path, which becomes the current directory.
            ok = writeFile(p.parent_path().empty() ? "." : p.parent_path(),
                           {p.filename().string(), sheet}, log) &&
                 ok;
        }
    }
    if (!options.screensDir.empty()) {
        std::map<std::string, const std::vector<uint8_t>*> files;
        for (const auto& [name, f] : made) files[name] = &f->bytes;
        std::filesystem::create_directories(options.screensDir, ec);
        for (const auto& [name, bytes] : makeScreenMockups(files))
            ok = writeFile(options.screensDir, {name, bytes}, log) && ok;
    }
    log << "assetgen: " << made.size() << " files in " << options.outDir << "\n";
    return ok;
}

}  // namespace assetgen
