target_sources(tessivar_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/host_poll.cpp
  ${CMAKE_CURRENT_LIST_DIR}/select.cpp
  ${CMAKE_CURRENT_LIST_DIR}/socket.cpp)
