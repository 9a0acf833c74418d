// Names for the cases of parameterised tests. CTest shows a case by the name its suite gives it,
// so every INSTANTIATE_TEST_SUITE_P passes one of these: a readable name that stays the same from
// run to run (never GoogleTest's index or a dump of the parameter's bytes).
#pragma once

#include <cctype>
#include <string>

#include <gtest/gtest.h>

namespace dabble::test {

// Letters and digits of `text` kept, every run of other characters one '_': a valid case name.
inline std::string caseName(const std::string& text) {
    std::string name;
    for (unsigned char c : text) {
        if (std::isalnum(c))
            name += char(c);
        else if (name.empty() || name.back() != '_')
            name += '_';
    }
    return name.empty() ? "empty" : name;
}

// Names each case after its `name` field: INSTANTIATE_TEST_SUITE_P(S, T, Values(...), byName).
inline constexpr auto byName = [](const auto& info) { return caseName(info.param.name); };

}  // namespace dabble::test
