# A cross build's programs for the build machine itself, built from the same sources by a native
# configuration of this project in HOST/host-tools: the asset generator, whose pack is then the
# same on every architecture (see tools/assetgen), and the headless dabble, the peer the target's
# demo is compared with under the emulator (tests/player). Included only when cross-compiling.
include(ExternalProject)
set(DABBLE_HOST_TOOLS_DIR ${CMAKE_BINARY_DIR}/host-tools)
set(DABBLE_HOST_ASSETGEN ${DABBLE_HOST_TOOLS_DIR}/tools/assetgen/dabble-assetgen)
set(DABBLE_HOST_DABBLE ${DABBLE_HOST_TOOLS_DIR}/player/dabble)
ExternalProject_Add(host_tools
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${DABBLE_HOST_TOOLS_DIR}
  CMAKE_ARGS -G Ninja -DCMAKE_BUILD_TYPE=Release -DDABBLE_WERROR=${DABBLE_WERROR}
             -DDABBLE_TESTS=OFF -DDABBLE_BENCH=OFF -DDABBLE_PLAYER=ON
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${DABBLE_HOST_TOOLS_DIR} --target dabble-assetgen dabble
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${DABBLE_HOST_ASSETGEN} ${DABBLE_HOST_DABBLE}
  INSTALL_COMMAND ""
  USES_TERMINAL_BUILD ON)
