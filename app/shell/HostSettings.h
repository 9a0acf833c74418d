// Settings the host hands the app through the engine context (a parent's choices on the desktop,
// or nothing at all): each has a default that leaves every screen exactly as it is without it.
#pragma once

#include "shell/Language.h"

namespace dabble {

// "false": the gallery shows no delete button, so no picture can be deleted.
inline constexpr const char* kAllowDeleteSetting = "allowDelete";
// "ko" or "en": the language the app starts in, in place of the one stored last.
inline constexpr const char* kStartLanguageSetting = "language";

[[nodiscard]] bool isDeletingAllowed();
// The host's start language, else the stored one.
[[nodiscard]] Language startLanguage();

}  // namespace dabble
