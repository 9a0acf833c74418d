# Application shell: start-up, device profile, globals, splash, host bridge calls.
target_sources(dabble_app PRIVATE
  shell/Globals.cpp
)
