/*
 * Reads and decodes the assets of one directory as the manifest lists them, printing a line for
 * each problem and turning the totals into a 0 or 1 result. checkAssets makes one Checker, gives
 * it the manifest entries in turn and asks it for the summary last, when the counters are final.
 * An entry's bytes come through Reader and go to the routine for its kind. Particle and sheet
 * definitions lead on to the texture they name, whose result is kept and shared between entries.
 */
#include "AssetCheck.h"

#include <easel/files.h>
#include <easel/log.h>
#include <easel/particles.h>
#include <easel/png.h>
#include <easel/sprite_frame.h>
#include <lame/lame.h>

#include <filesystem>
#include <map>
#include <optional>
#include <vector>

#include "Manifest.h"

namespace assetcheck {

namespace {

using assetgen::AssetEntry;
using assetgen::AssetKind;

// The most samples per channel one MPEG audio frame holds (layers II and III); hip_decode1
// returns at most one frame a call.
constexpr size_t kMaxSamplesPerFrame = 1152;

// Decodes the whole stream a frame at a time. A stream must parse as MPEG audio; one too short
// for the decoder to hand out samples still counts when its frame headers parse.
bool decodesAsMp3(std::vector<uint8_t>& bytes, std::string& why) {
    hip_t hip = hip_decode_init();
    if (!hip) {
        why = "no MP3 decoder";
        return false;
    }
    std::vector<short> left(kMaxSamplesPerFrame), right(kMaxSamplesPerFrame);
    mp3data_struct info{};
    // Either sign of audio is enough at the end: samples handed out, or a header parsed in a file
    // too short to yield samples.
    long samples = 0;
    bool headers = false;
    const size_t chunk = 2048;
    // The last chunk takes what is left: 5000 bytes go in as 2048, 2048 and 904. An empty file
    // skips the loop and ends as "no MP3 audio".
    for (size_t pos = 0; pos < bytes.size(); pos += chunk) {
        const size_t n = std::min(chunk, bytes.size() - pos);
        // The first call takes the chunk; the following ones drain what it buffered, one frame
        // each, until the decoder needs more.
        for (size_t fed = n;; fed = 0) {
            // Above 0 is the number of samples per channel decoded, 0 asks for more input, and
            // below 0 is an error. Each call overwrites left and right, since only the count
            // matters here.
            const int got =
                hip_decode1_headers(hip, bytes.data() + pos, fed, left.data(), right.data(), &info);
            headers = headers || info.header_parsed == 1;
            if (got < 0) {
                why = "corrupt MP3 data";
                // The decoder handle has to be released by hand on each way out after
                // hip_decode_init succeeds.
                hip_decode_exit(hip);
                return false;
            }
            if (got == 0) break;
            samples += got;
        }
    }
    hip_decode_exit(hip);
    if (samples > 0 || headers) return true;
    why = "no MP3 audio";
    return false;
}

// Reads the way the engine reads: bare names in the asset directory, regular files only.
class Reader {
  public:
    // The writable directory is never used (nor created): the checker writes nothing.
    explicit Reader(const std::string& dir) : files_(log_, {dir}, dir + "/.dabble-check") {}
    [[nodiscard]] std::optional<std::vector<uint8_t>> read(const std::string& name) const {
        // A name that is not bare is refused before any lookup, so the caller sees it the same way
        // as an absent file.
        if (!easel::FileSystem::isBareName(name)) return std::nullopt;
        return files_.readAsset(name);
    }

  private:
    // Must stay declared before files_: members are built in declaration order, and files_ is
    // constructed with this log.
    easel::Log log_;  // no sinks: the checker reports in its own words
    easel::FileSystem files_;
};

// Its counters only grow, and they count findings rather than files: a sheet with three unusable
// frames adds three to bad_. The stream is held by reference and must outlive the object.
class Checker {
  public:
    Checker(const std::string& dir, std::ostream& out) : reader_(dir), out_(out) {}

    // An entry that cannot be read counts as missing and goes no further, so it is not also
    // counted as undecodable.
    void check(const AssetEntry& e) {
        auto bytes = reader_.read(e.name);
        if (!bytes) {
            report("missing", e.name + " (" + assetgen::kindName(e.kind) + ")");
            ++missing_;
            return;
        }
        switch (e.kind) {
            case AssetKind::Image:
                image(e.name, *bytes);
                break;
            case AssetKind::Sound:
                sound(e.name, *bytes);
                break;
            case AssetKind::Particle:
                particle(e.name, *bytes);
                break;
            case AssetKind::SpriteSheet:
                sheet(e, *bytes);
                break;
        }
    }

    // The number checked is only printed; the result rests on the four counters. One particle file
    // with a cut value is enough to make it 1, even if everything else decodes.
    int finish(size_t checked) {
        out_ << checked << " assets checked: " << missing_ << " missing, " << bad_
             << " undecodable, " << missingFrames_ << " sprite frames missing, " << tooLarge_
             << " too large\n";
        const bool ok = missing_ == 0 && bad_ == 0 && missingFrames_ == 0 && tooLarge_ == 0;
        out_ << (ok ? "asset pack OK\n" : "asset pack INCOMPLETE\n");
        return ok ? 0 : 1;
    }

  private:
    void report(const char* what, const std::string& detail) {
        out_ << what << ": " << detail << "\n";
    }
    void undecodable(const std::string& name, const std::string& why) {
        report("undecodable", name + " (" + why + ")");
        ++bad_;
    }

    // Returns the decoded size, or nothing (reported).
    std::optional<std::pair<int, int>> image(const std::string& name,
                                             const std::vector<uint8_t>& bytes) {
        std::string why;
        const auto img = easel::decodePng(bytes, &why);
        if (!img) {
            undecodable(name, why.empty() ? "not a PNG image" : why);
            return std::nullopt;
        }
        return std::make_pair(img->width, img->height);
    }

    // A texture named by a definition file: checked once, however many files name it.
    std::optional<std::pair<int, int>> texture(const std::string& owner, const std::string& name) {
        // A stored empty size counts as a hit too. A texture that failed for one definition is
        // therefore not reported again for the next, which just gets no size.
        if (const auto it = textures_.find(name); it != textures_.end()) return it->second;
        std::optional<std::pair<int, int>> size;
        if (!assetgen::findAsset(name) || assetgen::findAsset(name)->kind == AssetKind::Image) {
            const auto bytes = reader_.read(name);
            if (!bytes) {
                report("missing", name + " (texture of " + owner + ")");
                ++missing_;
            } else {
                size = image(name, *bytes);
            }
        }
        textures_[name] = size;
        return size;
    }

    // Takes its own copy because the MP3 decoder wants a pointer to writable bytes.
    void sound(const std::string& name, std::vector<uint8_t> bytes) {
        std::string why;
        if (!decodesAsMp3(bytes, why)) undecodable(name, why);
    }

    void particle(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::string why;
        const std::optional<easel::ParticleDefinition> d =
            easel::readParticleDefinition(bytes, &why);
        if (!d) {
            undecodable(name, why);
            return;
        }
        // The definition was read without error here, yet it is counted with the undecodable ones,
        // and its texture is not looked at.
        if (d->maxParticles <= 0) {
            undecodable(name, "no maxParticles: the effect would emit nothing");
            return;
        }
        // Adds one to tooLarge_ however many values are cut, listing them joined by commas. There
        // is no return, so the texture is still checked.
        if (!d->cuts.empty()) {
            std::string all;
            for (const std::string& cut : d->cuts) all += (all.empty() ? "" : ", ") + cut;
            report("too large", name + " (the engine cuts " + all + ")");
            ++tooLarge_;
        }
        if (!d->textureName.empty()) texture(name, d->textureName);
    }

    void sheet(const AssetEntry& e, const std::vector<uint8_t>& bytes) {
        std::string why;
        const std::optional<easel::SpriteSheetDefinition> sheet =
            easel::readSpriteSheet(bytes, e.name, &why);
        if (!sheet) {
            undecodable(e.name, why);
            return;
        }
        // The pointers lead into sheet->frames, which stays unchanged until the method ends. If
        // two frames share a name, the later one wins.
        std::map<std::string, const easel::SheetFrameEntry*> frames;
        for (const easel::SheetFrameEntry& f : sheet->frames) frames[f.name] = &f;
        // Looked up once before the loop. Without a size the bounds test below is skipped, so a
        // texture that failed does not bring a second complaint for each frame.
        const auto size = texture(e.name, sheet->textureName);
        // The manifest's list drives the loop, so extra frames in the sheet are ignored. The
        // rectangle test has to come before the bounds test, which relies on the frame having one.
        for (const std::string& f : e.frames) {
            const auto it = frames.find(f);
            if (it == frames.end()) {
                report("missing frame", e.name + ": " + f);
                ++missingFrames_;
            } else if (!it->second->rect) {
                undecodable(e.name, "frame " + f + " has no usable rectangle");
            } else if (size && !easel::frameFitsTexture(*it->second, size->first, size->second)) {
                undecodable(e.name, "frame " + f + " lies outside " + sheet->textureName);
            }
        }
    }

    Reader reader_;
    std::ostream& out_;
    int missing_ = 0, bad_ = 0, missingFrames_ = 0, tooLarge_ = 0;
    // Keyed by texture name; an empty value means the name was handled but gave no size.
    std::map<std::string, std::optional<std::pair<int, int>>> textures_;
};

}  // namespace

int checkAssets(const std::string& dir, std::ostream& out) {
    std::error_code ec;
    // The error_code form returns false instead of throwing when the path is absent or cannot be
    // examined, so both end in this message and a 1.
    if (!std::filesystem::is_directory(dir, ec)) {
        out << "not an asset directory: " << dir << "\n";
        return 1;
    }
    // The path is tidied as text only, for example "packs/./real" to "packs/real"; the disk is not
    // consulted.
    Checker checker(std::filesystem::path(dir).lexically_normal().string(), out);
    for (const AssetEntry& e : assetgen::manifest()) checker.check(e);
    return checker.finish(assetgen::manifest().size());
}

}  // namespace assetcheck
