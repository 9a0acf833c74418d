#include "AssetCheck.h"

#include <easel/png.h>
#include <lame/lame.h>
#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

#include "Manifest.h"

namespace assetcheck {

namespace {

using assetgen::AssetEntry;
using assetgen::AssetKind;

std::optional<std::vector<uint8_t>> readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
}

// Decodes the whole stream. A stream must parse as MPEG audio; one too short for the decoder to
// hand out samples still counts when its frame headers parse.
bool decodesAsMp3(std::vector<uint8_t>& bytes, std::string& why) {
    hip_t hip = hip_decode_init();
    if (!hip) {
        why = "no MP3 decoder";
        return false;
    }
    // hip_decode decodes every whole frame of a chunk at once: room for 64 frames.
    std::vector<short> left(1152 * 64), right(1152 * 64);
    mp3data_struct info{};
    long samples = 0;
    bool headers = false;
    const size_t chunk = 2048;
    for (size_t pos = 0; pos < bytes.size(); pos += chunk) {
        const size_t n = std::min(chunk, bytes.size() - pos);
        const int got =
            hip_decode_headers(hip, bytes.data() + pos, n, left.data(), right.data(), &info);
        if (got < 0) {
            why = "corrupt MP3 data";
            hip_decode_exit(hip);
            return false;
        }
        samples += got;
        headers = headers || info.header_parsed == 1;
    }
    hip_decode_exit(hip);
    if (samples > 0 || headers) return true;
    why = "no MP3 audio";
    return false;
}

// A property-list <dict> as key → value element.
std::map<std::string, pugi::xml_node> dictEntries(pugi::xml_node dict) {
    std::map<std::string, pugi::xml_node> out;
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
        pugi::xml_node value = key.next_sibling();
        out[key.text().get()] = value;
    }
    return out;
}

struct Rect {
    long x = 0, y = 0, w = 0, h = 0;
};

std::optional<Rect> parseRect(const std::string& s) {
    Rect r;
    std::string digits;
    for (char c : s) digits += (c == '{' || c == '}' || c == ',') ? ' ' : c;
    std::istringstream in(digits);
    double v[4];
    for (double& d : v)
        if (!(in >> d)) return std::nullopt;
    r.x = long(v[0]), r.y = long(v[1]), r.w = long(v[2]), r.h = long(v[3]);
    return r;
}

class Checker {
  public:
    Checker(std::filesystem::path dir, std::ostream& out) : dir_(std::move(dir)), out_(out) {}

    void check(const AssetEntry& e) {
        const auto bytes = readFile(dir_ / e.name);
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

    int finish(size_t checked) {
        out_ << checked << " assets checked: " << missing_ << " missing, " << bad_
             << " undecodable, " << missingFrames_ << " sprite frames missing\n";
        const bool ok = missing_ == 0 && bad_ == 0 && missingFrames_ == 0;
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
        if (const auto it = textures_.find(name); it != textures_.end()) return it->second;
        std::optional<std::pair<int, int>> size;
        if (!assetgen::findAsset(name) || assetgen::findAsset(name)->kind == AssetKind::Image) {
            const auto bytes = readFile(dir_ / name);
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

    void sound(const std::string& name, std::vector<uint8_t> bytes) {
        std::string why;
        if (!decodesAsMp3(bytes, why)) undecodable(name, why);
    }

    std::optional<pugi::xml_node> plistDict(const std::string& name,
                                            const std::vector<uint8_t>& bytes,
                                            pugi::xml_document& doc) {
        const pugi::xml_parse_result r = doc.load_buffer(bytes.data(), bytes.size());
        pugi::xml_node dict = doc.child("plist").child("dict");
        if (!r || !dict) {
            undecodable(name, r ? "not a property list" : std::string("XML: ") + r.description());
            return std::nullopt;
        }
        return dict;
    }

    void particle(const std::string& name, const std::vector<uint8_t>& bytes) {
        pugi::xml_document doc;
        const auto dict = plistDict(name, bytes, doc);
        if (!dict) return;
        auto keys = dictEntries(*dict);
        if (!keys.count("maxParticles") || keys["maxParticles"].text().as_double() <= 0) {
            undecodable(name, "no maxParticles: the effect would emit nothing");
            return;
        }
        if (keys.count("textureFileName")) texture(name, keys["textureFileName"].text().get());
    }

    void sheet(const AssetEntry& e, const std::vector<uint8_t>& bytes) {
        pugi::xml_document doc;
        const auto dict = plistDict(e.name, bytes, doc);
        if (!dict) return;
        auto top = dictEntries(*dict);
        if (!top.count("frames")) {
            undecodable(e.name, "no frames");
            return;
        }
        auto frames = dictEntries(top["frames"]);
        std::string textureName = e.name.substr(0, e.name.rfind('.')) + ".png";
        if (top.count("metadata")) {
            auto meta = dictEntries(top["metadata"]);
            for (const char* k : {"realTextureFileName", "textureFileName"})
                if (meta.count(k)) textureName = meta[k].text().get();
        }
        const auto size = texture(e.name, textureName);
        for (const std::string& f : e.frames) {
            if (!frames.count(f)) {
                report("missing frame", e.name + ": " + f);
                ++missingFrames_;
                continue;
            }
            auto fd = dictEntries(frames[f]);
            const char* rectKey = fd.count("frame") ? "frame" : "textureRect";
            const std::optional<Rect> parsed =
                fd.count(rectKey) ? parseRect(fd[rectKey].text().get()) : std::nullopt;
            const bool rotated = fd.count("rotated")
                                     ? fd["rotated"].name() == std::string("true")
                                     : fd.count("textureRotated") &&
                                           fd["textureRotated"].name() == std::string("true");
            if (!parsed) {
                undecodable(e.name, "frame " + f + " has no rectangle");
                continue;
            }
            const Rect r = *parsed;
            const long w = rotated ? r.h : r.w, h = rotated ? r.w : r.h;
            if (size && (r.x < 0 || r.y < 0 || r.x + w > size->first || r.y + h > size->second))
                undecodable(e.name, "frame " + f + " lies outside " + textureName);
        }
    }

    std::filesystem::path dir_;
    std::ostream& out_;
    int missing_ = 0, bad_ = 0, missingFrames_ = 0;
    std::map<std::string, std::optional<std::pair<int, int>>> textures_;
};

}  // namespace

int checkAssets(const std::string& dir, std::ostream& out) {
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        out << "not an asset directory: " << dir << "\n";
        return 1;
    }
    Checker checker(dir, out);
    for (const AssetEntry& e : assetgen::manifest()) checker.check(e);
    return checker.finish(assetgen::manifest().size());
}

}  // namespace assetcheck
