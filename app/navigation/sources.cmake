# Navigation: the one file that knows every screen's class and builds the screen another asks for.
target_sources(dabble_app PRIVATE
  navigation/Screens.cpp
)
