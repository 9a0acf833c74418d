# Platform services: store, files, audio, HTTP, host bridge.
find_package(SQLite3 REQUIRED)
find_package(CURL REQUIRED)

target_sources(easel PRIVATE
  src/platform/audio_silent.cpp
  src/platform/directory_lock.cpp
  src/platform/files.cpp
  src/platform/host_native.cpp
  src/platform/http_curl.cpp
  src/platform/store_memory.cpp
  src/platform/store_sqlite.cpp
)
# libcurl is loaded when the first request goes out (see http_curl.cpp): its headers only.
target_include_directories(easel PRIVATE ${CURL_INCLUDE_DIRS})
target_link_libraries(easel PRIVATE SQLite::SQLite3 ${CMAKE_DL_LIBS})

# The JNI host bridge needs only the JDK's headers: the JVM comes with the host process, so the
# engine never links libjvm.
# Without JAVA_HOME, the JDK is the one whose javac is on the PATH.
if(NOT JAVA_HOME AND NOT DEFINED ENV{JAVA_HOME})
  find_program(EASEL_JAVAC javac)
  if(EASEL_JAVAC)
    file(REAL_PATH ${EASEL_JAVAC} javac_path)
    cmake_path(GET javac_path PARENT_PATH java_bin)
    cmake_path(GET java_bin PARENT_PATH java_home)
    set(JAVA_HOME ${java_home} CACHE PATH "The JDK for the JNI host bridge")
  endif()
endif()
find_package(JNI COMPONENTS JVM QUIET)
if(JNI_FOUND)
  message(STATUS "easel: JNI host bridge enabled (JDK headers in ${JAVA_INCLUDE_PATH})")
  target_sources(easel PRIVATE src/platform/host_jni.cpp)
  target_include_directories(easel PRIVATE ${JNI_INCLUDE_DIRS})
  target_compile_definitions(easel PUBLIC EASEL_HAS_JNI=1)
else()
  message(STATUS "easel: no JDK found, the JNI host bridge is not built")
endif()
