# Cross-compiling for 64-bit ARM Linux with Debian's cross toolchain (g++-aarch64-linux-gnu) and
# its multiarch arm64 -dev packages, which install beside the native ones under
# /usr/lib/aarch64-linux-gnu (scripts/install-deps.sh --arm64 installs both). Built programs run
# on this machine through qemu-user: the tests, their discovery and the `dabble --help` of the
# manual page. The asset generator is built for this machine instead (cmake/host-tools.cmake).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

# Libraries are found in their arm64 forms through the library architecture; pkg-config reads
# only the arm64 modules (and the architecture-independent ones).
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)

# No arm64 JVM runs here, and the host JDK's libjvm is not for this target: the JNI host bridge
# and the tests that start a JVM are left out of this build.
set(CMAKE_DISABLE_FIND_PACKAGE_JNI ON)

find_program(DABBLE_QEMU_AARCH64 NAMES qemu-aarch64-static qemu-aarch64)
if(DABBLE_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${DABBLE_QEMU_AARCH64})
endif()

# Debian's name of the architecture, for the package CPack makes.
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
