target_sources(tessivar_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/accelerator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/class.cpp
  ${CMAKE_CURRENT_LIST_DIR}/def_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/find_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/focus.cpp
  ${CMAKE_CURRENT_LIST_DIR}/input.cpp
  ${CMAKE_CURRENT_LIST_DIR}/menu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/menu_track.cpp
  ${CMAKE_CURRENT_LIST_DIR}/message_box.cpp
  ${CMAKE_CURRENT_LIST_DIR}/message.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_control.cpp
  ${CMAKE_CURRENT_LIST_DIR}/timer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_announce.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_paint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_pos.cpp)
