// The app's two languages, and the one way a language number is read.
//
// The number is what the store keeps under "localNum", what g_language holds and what the host's
// opening sound is told: 0 Korean, 1 English. Every screen asks currentLanguage() rather than
// comparing g_language itself.
#pragma once

#include <optional>

namespace dabble {

enum class Language { Korean = 0, English = 1 };

// 0 Korean, 1 English; nullopt for any other number.
[[nodiscard]] std::optional<Language> decodeLanguage(int number);
[[nodiscard]] constexpr int languageNumber(Language language) {
    return static_cast<int>(language);
}
[[nodiscard]] constexpr Language otherLanguage(Language language) {
    return language == Language::Korean ? Language::English : Language::Korean;
}

// The running language, from g_language (Korean unless it holds English).
[[nodiscard]] Language currentLanguage();
void setCurrentLanguage(Language language);

// The stored "localNum"; Korean, with a log line, when it is missing or not a language.
[[nodiscard]] Language readStoredLanguage();
// Stores the language under "localNum" and flushes; false, with a log line, when the store
// refused (the language still holds for this run).
[[nodiscard]] bool storeLanguage(Language language);

}  // namespace dabble
