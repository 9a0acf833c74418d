/*
 * Converts between languages and their numbers, for the running value in g_language and for the
 * stored one. The two are separate: setCurrentLanguage does not write the store and storeLanguage
 * does not touch g_language, so a lasting change needs both calls.
 */
#include "shell/Language.h"

#include "easel/context.h"
#include "easel/log.h"
#include "easel/store.h"
#include "shell/Globals.h"
#include "store/ArtworkKeys.h"

namespace dabble {

std::optional<Language> decodeLanguage(int number) {
    switch (number) {
        case languageNumber(Language::Korean):
            return Language::Korean;
        case languageNumber(Language::English):
            return Language::English;
        // A number such as 2 gives nullopt, which leaves the fallback to the caller.
        default:
            return std::nullopt;
    }
}

Language currentLanguage() {
    return decodeLanguage(g_language).value_or(Language::Korean);
}

void setCurrentLanguage(Language language) {
    g_language = languageNumber(language);
}

Language readStoredLanguage() {
    // The default 0 is Korean's own number, so it decodes without reaching the log line.
    const int number = easel::ctx().store().integer(keys::language(), 0);
    if (const std::optional<Language> language = decodeLanguage(number)) return *language;
    easel::ctx().log().print("localNum %d is not a language, starting in Korean", number);
    return Language::Korean;
}

bool storeLanguage(Language language) {
    easel::KeyValueStore& store = easel::ctx().store();
    // The flush is tried only after setInteger succeeds; either one failing gives false.
    if (store.setInteger(keys::language(), languageNumber(language)) && store.flush()) return true;
    easel::ctx().log().line("localNum could not be stored; the language holds for this run");
    return false;
}

}  // namespace dabble
