// The one native entry the host activity may call. The host class is com.dabble.app.DabbleActivity
// and declares `private static native void nativeTest();`, which a JVM binds to the C name below
// by its standard naming rule. The environment and object arguments are plain pointers so that
// the library needs no JNI header; they are ignored.
#pragma once

#define DABBLE_NATIVE_EXPORT __attribute__((visibility("default")))

extern "C" {

// Shows the engine's message box "JNI Test" / "Call me From Java". Changes no state.
DABBLE_NATIVE_EXPORT void Java_com_dabble_app_DabbleActivity_nativeTest(void* env, void* obj);
}
