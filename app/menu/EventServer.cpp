/*
 * Turns the host's server setting into the addresses the menu uses, and the server's reply into a
 * yes or no. A setting is first reduced to a bare origin, to which the fixed paths are then
 * appended. The reply takes a separate route, through a bounded integer parser. Nothing here keeps
 * state.
 */
#include "menu/EventServer.h"

#include <limits>

namespace dabble {

namespace {

constexpr std::string_view kHttps = "https://";
constexpr std::string_view kHttp = "http://";
constexpr std::string_view kQuestion = "/event/event.php?app=ruvi";
constexpr std::string_view kPageKorean =
    "/event/eventpage.php?appId=dedizazarido&lang=ko&os=android";
constexpr std::string_view kPageEnglish =
    "/event/eventpage.php?appId=dedizazarido&lang=en&os=android";

// Folds only A to Z in the text, so the prefix must be given in lower case.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

std::optional<std::string> eventServerOrigin(std::string_view setting) {
    while (!setting.empty() && isSpace(setting.front())) setting.remove_prefix(1);
    while (!setting.empty() && isSpace(setting.back())) setting.remove_suffix(1);

    std::string_view scheme = kHttps;
    if (startsWithNoCase(setting, kHttps)) {
        setting.remove_prefix(kHttps.size());
    } else if (startsWithNoCase(setting, kHttp)) {
        scheme = kHttp;
        setting.remove_prefix(kHttp.size());
    } else if (setting.find("://") != std::string_view::npos) {
        return std::nullopt;  // another scheme: nothing the app should ask
    }
    while (!setting.empty() && setting.back() == '/') setting.remove_suffix(1);
    if (setting.empty()) return std::nullopt;
    return std::string(scheme) + std::string(setting);
}

std::string eventQuestionUrl(const std::string& origin) {
    return origin + std::string(kQuestion);
}

std::string eventPageUrl(const std::string& origin, Language language) {
    return origin + std::string(language == Language::Korean ? kPageKorean : kPageEnglish);
}

long long leadingInteger(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    bool negative = false;
    // One sign at most is taken: "-5" gives -5, but "+-1" stops at the second sign and gives 0.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

    // Past 10^17 one more digit could overflow; such a number is only ever "not 1".
    constexpr long long kLimit = 100'000'000'000'000'000;
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Below the limit, the next step reaches at most 10^18 - 1, which fits and can also be
        // negated without overflow.
        if (value >= kLimit) {
            return negative ? std::numeric_limits<long long>::min()
                            : std::numeric_limits<long long>::max();
        }
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

bool answerIsEventOn(std::span<const uint8_t> body) {
    if (body.empty()) return false;
    const std::string_view text(reinterpret_cast<const char*>(body.data()), body.size());
    // Text after the number is ignored: "1\n" and "01" mean on, while "10" and an answer without
    // digits do not.
    return leadingInteger(text) == 1;
}

}  // namespace dabble
