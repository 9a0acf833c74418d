#include "shell/NativeEntry.h"

#include "easel/context.h"

extern "C" void Java_com_dabble_app_DabbleActivity_nativeTest(void* /*env*/, void* /*obj*/) {
    // The host may call in before or after the engine exists; without a context there is no
    // message box to show.
    if (!easel::Context::hasCurrent()) return;
    easel::ctx().messageBox().show("JNI Test", "Call me From Java");
}
