# Application shell: start-up, device profile, globals, splash, host bridge calls.
target_sources(dabble_app PRIVATE
  shell/AppDelegate.cpp
  shell/DeviceProfile.cpp
  shell/FirstScene.cpp
  shell/Globals.cpp
  shell/HitTest.cpp
  shell/HostSettings.cpp
  shell/Language.cpp
  shell/PendingWork.cpp
  shell/Recovery.cpp
  shell/DecodeAhead.cpp
  shell/ImageNames.cpp
  shell/RunCounters.cpp
  shell/SceneChange.cpp
  shell/ScreenMusic.cpp
  shell/Sprites.cpp
  shell/StarTrail.cpp
  shell/TaggedLoop.cpp
  shell/TouchPoint.cpp
  shell/ScreenRequests.cpp
  shell/StampClip.cpp
  shell/HostCalls.cpp
  shell/NativeEntry.cpp
)
