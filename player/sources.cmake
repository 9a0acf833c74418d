# The player: `dabble`, the desktop player (SDL2 window, SDL_mixer audio) and the headless runner.
# dabble_player_core holds everything that needs no SDL, so tests can use it directly.
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2 SDL2_mixer)

add_library(dabble_player_core STATIC
  AppSession.cpp
  DemoGallery.cpp
  DemoScript.cpp
  HeadlessRunner.cpp
  LoggingServices.cpp
  PlayerHost.cpp
  PictureExport.cpp
  PlayerOptions.cpp
  Screenshot.cpp
  Script.cpp
  TimedLog.cpp
)
target_include_directories(dabble_player_core PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(dabble_player_core PUBLIC dabble_app easel)

add_executable(dabble
  main.cpp
  sdl/MixerAudio.cpp
  sdl/WindowPlayer.cpp
)
target_link_libraries(dabble PRIVATE dabble_player_core dabble_app easel PkgConfig::SDL2)
# The pack of this build, and where an installed dabble keeps its own (relative to the prefix).
include(GNUInstallDirs)
target_compile_definitions(dabble PRIVATE DABBLE_DEFAULT_ASSET_DIR="${DABBLE_ASSET_DIR}"
  DABBLE_INSTALLED_ASSET_DIR="${CMAKE_INSTALL_DATADIR}/dabble/assets")
if(TARGET dabble_assetcheck)
  target_link_libraries(dabble PRIVATE dabble_assetcheck)
  target_compile_definitions(dabble PRIVATE DABBLE_HAS_ASSETCHECK=1)
endif()
# The generated pack is the default asset directory, so building the player builds it too.
if(TARGET assets)
  add_dependencies(dabble assets)
endif()
