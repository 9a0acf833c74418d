// Reading XML property lists (the .plist files of sprite sheets and particle effects).
//
// A thin view over pugixml: a dictionary is a <dict> element whose children alternate <key> and
// value elements. Numbers may be <integer>, <real> or a numeric <string>; geometry comes as the
// strings "{x,y}", "{w,h}" and "{{x,y},{w,h}}".
#pragma once

#include <pugixml.hpp>

#include <functional>
#include <optional>
#include <span>
#include <string>

#include "easel/types.h"

namespace easel {

class PlistDict {
  public:
    PlistDict() = default;
    explicit PlistDict(pugi::xml_node dict) : dict_(dict) {}

    [[nodiscard]] bool isValid() const { return bool(dict_); }
    [[nodiscard]] bool has(const char* key) const { return bool(value(key)); }
    // The value element following <key>key</key>, or an empty node.
    [[nodiscard]] pugi::xml_node value(const char* key) const;

    [[nodiscard]] std::optional<double> number(const char* key) const;
    [[nodiscard]] float number(const char* key, float fallback) const;
    [[nodiscard]] int integer(const char* key, int fallback) const;
    [[nodiscard]] bool boolean(const char* key, bool fallback) const;
    [[nodiscard]] std::string string(const char* key) const;
    [[nodiscard]] PlistDict dict(const char* key) const;

    // Calls visit(key, value) for every entry, in file order.
    void forEach(const std::function<void(const char*, pugi::xml_node)>& visit) const;

  private:
    pugi::xml_node dict_;
};

// The top-level dictionary of a parsed document, or an invalid one.
PlistDict plistRoot(const pugi::xml_document& doc);
// Parses bytes into doc; false with a reason on failure.
bool parsePlist(std::span<const uint8_t> bytes, pugi::xml_document& doc, std::string* error);

std::optional<Vec2> parsePlistPoint(const std::string& text);  // "{x,y}"
std::optional<Size> parsePlistSize(const std::string& text);   // "{w,h}"
std::optional<Rect> parsePlistRect(const std::string& text);   // "{{x,y},{w,h}}"

}  // namespace easel
