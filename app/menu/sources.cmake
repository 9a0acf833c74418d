# Main menu: the title screen and the event notice check.
target_sources(dabble_app PRIVATE
  menu/EventNotice.cpp
  menu/EventServer.cpp
  menu/MenuScene.cpp
)
