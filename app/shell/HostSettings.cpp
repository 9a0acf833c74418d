/*
 * Reads the host's choices from the engine context afresh at each call, so nothing is cached here.
 */
#include "shell/HostSettings.h"

#include "easel/context.h"

namespace dabble {

bool isDeletingAllowed() {
    // The comparison is exact: "False" or "0" still leaves deleting allowed.
    return easel::ctx().setting(kAllowDeleteSetting) != "false";
}

Language startLanguage() {
    const std::string chosen = easel::ctx().setting(kStartLanguageSetting);
    if (chosen == "ko") return Language::Korean;
    if (chosen == "en") return Language::English;
    // A value such as "EN" matches neither code and also ends here.
    return readStoredLanguage();
}

}  // namespace dabble
