/*
 * Looks up typed values in a parsed XML property list and turns brace strings into points, sizes
 * and rectangles. parsePlist fills the caller's document, plistRoot finds its top dictionary, and
 * the getters fetch an element through value and then check its tag name. A PlistDict holds only a
 * node handle into the document, so the document must outlive it. Missing or mistyped entries come
 * back as an empty result or the caller's fallback.
 */
#include "render/plist.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace easel {

// Scans linearly, so the first of two duplicate keys wins. An empty dict_ has no children, and the
// loop then falls through to the empty node.
pugi::xml_node PlistDict::value(const char* key) const {
    for (pugi::xml_node child = dict_.first_child(); child; child = child.next_sibling()) {
        if (std::strcmp(child.name(), "key") != 0) continue;
        if (std::strcmp(child.text().get(), key) == 0) return child.next_sibling();
    }
    return {};
}

std::optional<double> PlistDict::number(const char* key) const {
    const pugi::xml_node v = value(key);
    const char* name = v.name();
    if (std::strcmp(name, "true") == 0) return 1.0;
    if (std::strcmp(name, "false") == 0) return 0.0;
    // An empty node has the name "", so a missing key is turned away here too.
    if (std::strcmp(name, "integer") != 0 && std::strcmp(name, "real") != 0 &&
        std::strcmp(name, "string") != 0) {
        return std::nullopt;
    }
    const char* text = v.text().get();
    char* end = nullptr;
    // strtod stops at the first character it can't use, so "12px" gives 12; only text with no
    // leading number leaves end at text.
    const double parsed = std::strtod(text, &end);
    // "nan" and "inf" parse, but no definition means them; they would poison every position.
    if (end == text || !std::isfinite(parsed)) return std::nullopt;
    return parsed;
}

float PlistDict::number(const char* key, float fallback) const {
    return float(number(key).value_or(fallback));
}

int PlistDict::integer(const char* key, int fallback) const {
    const std::optional<double> n = number(key);
    if (!n) return fallback;
    // Out-of-range values saturate instead of overflowing the conversion.
    return int(std::clamp(*n, double(std::numeric_limits<int>::min()),
                          double(std::numeric_limits<int>::max())));
}

bool PlistDict::boolean(const char* key, bool fallback) const {
    const pugi::xml_node v = value(key);
    if (std::strcmp(v.name(), "true") == 0) return true;
    if (std::strcmp(v.name(), "false") == 0) return false;
    // Numeric text counts as well: "0" is false and "1" is true, while a word such as "YES"
    // doesn't parse and gives the fallback.
    if (const std::optional<double> n = number(key)) return *n != 0;
    return fallback;
}

std::string PlistDict::string(const char* key) const {
    const pugi::xml_node v = value(key);
    return std::strcmp(v.name(), "string") == 0 ? v.text().get() : "";
}

// A missing or mistyped entry gives an invalid dictionary that can still be queried, so chained
// lookups end in their fallbacks.
PlistDict PlistDict::dict(const char* key) const {
    const pugi::xml_node v = value(key);
    return PlistDict(std::strcmp(v.name(), "dict") == 0 ? v : pugi::xml_node());
}

void PlistDict::forEach(const std::function<void(const char*, pugi::xml_node)>& visit) const {
    for (pugi::xml_node child = dict_.first_child(); child; child = child.next_sibling()) {
        if (std::strcmp(child.name(), "key") != 0) continue;
        // Duplicate keys are each visited, and a trailing key with no value passes an empty node.
        visit(child.text().get(), child.next_sibling());
    }
}

PlistDict plistRoot(const pugi::xml_document& doc) {
    pugi::xml_node root = doc.child("plist").child("dict");
    if (!root) root = doc.child("dict");  // some tools leave out the <plist> wrapper
    return PlistDict(root);
}

bool parsePlist(std::span<const uint8_t> bytes, pugi::xml_document& doc, std::string* error) {
    // Property lists carry a DOCTYPE; pugixml skips it with the default options.
    const pugi::xml_parse_result result = doc.load_buffer(bytes.data(), bytes.size());
    if (!result) {
        if (error) *error = result.description();
        return false;
    }
    if (!plistRoot(doc).isValid()) {
        if (error) *error = "no top-level dictionary";
        return false;
    }
    return true;
}

namespace {

// The numbers of a brace string in order: "{{1, 2},{3,4}}" gives 1 2 3 4.
std::vector<float> braceNumbers(const std::string& text) {
    std::vector<float> numbers;
    const char* p = text.c_str();
    while (*p) {
        // Braces count as plain separators and their nesting isn't checked, so "1 2 3 4" reads the
        // same as "{{1,2},{3,4}}".
        if (std::strchr("{}, \t\r\n", *p)) {
            ++p;
            continue;
        }
        char* end = nullptr;
        const float v = std::strtof(p, &end);
        if (end == p || !std::isfinite(v)) return {};  // not a number: the whole string is bad
        numbers.push_back(v);
        p = end;
    }
    return numbers;
}

}  // namespace

std::optional<Vec2> parsePlistPoint(const std::string& text) {
    const std::vector<float> n = braceNumbers(text);
    // The exact count also rejects the empty list that braceNumbers returns for bad text.
    if (n.size() != 2) return std::nullopt;
    return Vec2{n[0], n[1]};
}

std::optional<Size> parsePlistSize(const std::string& text) {
    const std::vector<float> n = braceNumbers(text);
    if (n.size() != 2) return std::nullopt;
    return Size{n[0], n[1]};
}

std::optional<Rect> parsePlistRect(const std::string& text) {
    const std::vector<float> n = braceNumbers(text);
    if (n.size() != 4) return std::nullopt;
    return Rect{n[0], n[1], n[2], n[3]};
}

}  // namespace easel
