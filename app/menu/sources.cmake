# Main menu: the title screen, the event notice check and the stand-in for screens to come.
target_sources(dabble_app PRIVATE
  menu/ComingSoonScene.cpp
  menu/EventNotice.cpp
  menu/EventServer.cpp
  menu/MenuScene.cpp
)
