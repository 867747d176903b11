# Resources, dialogs and standard controls.
target_sources(tessivar_platform PRIVATE
  resource/resource_reader.cpp
  resource/resource_table.cpp
  resource/string.cpp)
