// The host activity's side of the native entry, reduced to what binding it needs: the JVM finds
// the library's nativeTest by its standard name when the class calls it.
package com.dabble.app;

public class DabbleActivity {
    static {
        System.loadLibrary("dabble");
    }

    private static native void nativeTest();

    public static void callNativeTest() {
        nativeTest();
    }
}
