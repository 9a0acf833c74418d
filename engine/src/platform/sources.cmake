# Platform services: store, files, audio, HTTP, host bridge.
target_sources(easel PRIVATE
  src/platform/audio_silent.cpp
  src/platform/host_native.cpp
  src/platform/store_memory.cpp
)
