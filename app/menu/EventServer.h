// Addresses of the event server and the reading of its answer. The server's origin is a host
// setting ("eventServer"): HTTPS unless the setting names http:// itself; the paths and queries
// are fixed.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "easel/http.h"
#include "shell/Language.h"

namespace dabble {

// The answer is a number of a few bytes; anything longer is not an answer.
inline constexpr size_t kEventAnswerMaxBytes = 64 * 1024;
// A menu must not wait long for a server that is slow or silent.
inline constexpr easel::HttpTimeouts kEventQuestionTimeouts{.connectMs = 3'000, .totalMs = 5'000};

// The origin (scheme://host[:port], no trailing slash) for a setting such as "events.example",
// "https://events.example" or "http://127.0.0.1:8080"; nothing when the setting is empty or
// names another scheme.
[[nodiscard]] std::optional<std::string> eventServerOrigin(std::string_view setting);

// The question "is an event on?".
[[nodiscard]] std::string eventQuestionUrl(const std::string& origin);
// The event page in a language (0 Korean, otherwise English).
[[nodiscard]] std::string eventPageUrl(const std::string& origin, Language language);

// The leading decimal integer of a text as the C library's integer parser reads it: white space
// skipped, an optional sign, then digits; 0 when there are none. Saturates instead of
// overflowing.
[[nodiscard]] long long leadingInteger(std::string_view text);
// The answer says an event is on: its body, read within its length, starts with the number 1.
[[nodiscard]] bool answerIsEventOn(std::span<const uint8_t> body);

}  // namespace dabble
