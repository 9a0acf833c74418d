// A host activity stand-in for the JNI bridge tests: its static methods record each call they
// receive, and it can tell whether the last string it was handed is still referenced.
package easeltest;

import java.lang.ref.WeakReference;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;

public final class RecordingHost {
    private static final List<String> calls = new ArrayList<>();
    private static WeakReference<String> lastString = new WeakReference<>(null);

    private RecordingHost() {}

    public static void PlayTune(int number) { calls.add("PlayTune " + number); }

    public static void StopTune() { calls.add("StopTune"); }

    public static void ShowPair(int first, int second) {
        calls.add("ShowPair " + first + " " + second);
    }

    public static void ShowPairAgain(int first, int second) {
        calls.add("ShowPairAgain " + first + " " + second);
    }

    public static void OpenPage(String address) {
        calls.add("OpenPage " + address + " (" + address.length() + " chars)");
        lastString = new WeakReference<>(address);
    }

    public static void Explode() {
        calls.add("Explode");
        throw new IllegalStateException("the host failed");
    }

    // An instance method: the bridge only calls static ones.
    public void NotStatic() { calls.add("NotStatic"); }

    // The calls received so far, one line each in UTF-8; the record starts empty again.
    public static byte[] takeCalls() {
        byte[] joined = String.join("\n", calls).getBytes(StandardCharsets.UTF_8);
        calls.clear();
        return joined;
    }

    // True once the last string given to OpenPage has been collected, i.e. nothing holds it.
    public static boolean lastStringCollected() {
        for (int i = 0; i < 10 && lastString.get() != null; ++i) {
            System.gc();
            try {
                Thread.sleep(10);
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
            }
        }
        return lastString.get() == null;
    }
}
