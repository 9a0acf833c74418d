// Calls into the host activity: the narrations it plays and the event page it shows. Each call
// is synchronous on the main thread and returns nothing; a method the host lacks is skipped (the
// bridge logs it) and the app goes on as if it had been made.
#pragma once

#include <string>

namespace dabble {

// The host activity class whose static methods these calls reach; a JVM host builds its bridge
// with it. The native entry (NativeEntry.h) is named after the same class.
inline constexpr const char* kHostActivityClass = "com.dabble.app.DabbleActivity";

// Starts the information narration: 0 Korean, any other language English.
void jniOpeningSound(int language);
// Stops whatever narration the host is playing.
void jniStopSound();
// Plays the recorded story of a picture, in Korean or in English.
void jniReadingSound(int theme, int pic);
void jniReadingSoundEn(int theme, int pic);
// Shows the event page at this address.
void eventView(const std::string& url);

}  // namespace dabble
