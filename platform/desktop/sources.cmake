# The desktop backend: X11 windows (with shapes and shared memory), input,
# cursors, the XEmbed system tray and sound through the sound server.
find_package(X11 REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(PULSE_SIMPLE REQUIRED libpulse-simple)
target_sources(tessivar_platform PRIVATE
  desktop/cursor.cpp
  desktop/display.cpp
  desktop/input.cpp
  desktop/keys.cpp
  desktop/private_display.cpp
  desktop/push.cpp
  desktop/sound.cpp
  desktop/tray.cpp
  desktop/windows.cpp)
# The sound server's library is loaded when the first sound plays: only its headers here.
target_include_directories(tessivar_platform PRIVATE ${PULSE_SIMPLE_INCLUDE_DIRS})
target_link_libraries(tessivar_platform PRIVATE X11::X11 X11::Xext ${CMAKE_DL_LIBS})
add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/benchmarks ${CMAKE_CURRENT_BINARY_DIR}/desktop/benchmarks)
