# The player: `dabble`, the headless runner, and `dabble-window`, the desktop player (SDL2 window,
# SDL_mixer audio).
# dabble_player_core holds everything that needs no SDL, so tests can use it directly.
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2 SDL2_mixer)

add_library(dabble_player_core STATIC
  AppSession.cpp
  DemoGallery.cpp
  DemoScript.cpp
  FrameStats.cpp
  HeadlessRunner.cpp
  LoggingServices.cpp
  PlayerHost.cpp
  PdfBook.cpp
  PictureExport.cpp
  Printing.cpp
  PlayerOptions.cpp
  Screenshot.cpp
  Script.cpp
  Settings.cpp
  TimedLog.cpp
)
target_include_directories(dabble_player_core PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(dabble_player_core PUBLIC dabble_app easel)
target_compile_definitions(dabble_player_core PRIVATE DABBLE_VERSION="${PROJECT_VERSION}")
# toml++ is used header-only, in Settings.cpp alone.
find_path(TOMLPLUSPLUS_INCLUDE_DIR toml++/toml.h REQUIRED)
target_include_directories(dabble_player_core PRIVATE ${TOMLPLUSPLUS_INCLUDE_DIR})
# The colouring book and the album are PDFs written with cairo.
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo cairo-pdf)
target_link_libraries(dabble_player_core PRIVATE PkgConfig::CAIRO)

# `dabble` has every mode but the window, which it hands by exec to `dabble-window`, the same
# program with the SDL window player: only the window player loads SDL (see main.cpp).
add_executable(dabble main.cpp)
target_link_libraries(dabble PRIVATE dabble_player_core dabble_app easel)
add_executable(dabble-window
  main.cpp
  sdl/MixerAudio.cpp
  sdl/WindowPlayer.cpp
)
target_link_libraries(dabble-window PRIVATE dabble_player_core dabble_app easel PkgConfig::SDL2)
target_compile_definitions(dabble-window PRIVATE DABBLE_WINDOW_PLAYER=1)
add_dependencies(dabble dabble-window)

# The pack of this build, and where an installed dabble keeps its own (relative to the prefix);
# the window player is installed out of the PATH, where dabble looks for it.
include(GNUInstallDirs)
set(DABBLE_WINDOW_PLAYER_DIR ${CMAKE_INSTALL_LIBEXECDIR}/dabble)
set(DABBLE_WINDOW_PLAYER_DIR ${DABBLE_WINDOW_PLAYER_DIR} PARENT_SCOPE)  # for the install rules
target_compile_definitions(dabble PRIVATE DABBLE_INSTALLED_EXE_DIR="${CMAKE_INSTALL_BINDIR}"
  DABBLE_INSTALLED_WINDOW_PLAYER="${DABBLE_WINDOW_PLAYER_DIR}/dabble-window")
target_compile_definitions(dabble-window PRIVATE
  DABBLE_INSTALLED_EXE_DIR="${DABBLE_WINDOW_PLAYER_DIR}")
foreach(player dabble dabble-window)
  target_compile_definitions(${player} PRIVATE DABBLE_DEFAULT_ASSET_DIR="${DABBLE_ASSET_DIR}"
    DABBLE_INSTALLED_ASSET_DIR="${CMAKE_INSTALL_DATADIR}/dabble/assets")
  if(TARGET dabble_assetcheck)
    target_link_libraries(${player} PRIVATE dabble_assetcheck)
    target_compile_definitions(${player} PRIVATE DABBLE_HAS_ASSETCHECK=1)
  endif()
endforeach()
# The generated pack is the default asset directory, so building the player builds it too.
if(TARGET assets)
  add_dependencies(dabble assets)
endif()
