# Resources, dialogs and standard controls.
target_sources(tessivar_platform PRIVATE
  resource/dialog_template.cpp
  resource/image_resource.cpp
  resource/resource_reader.cpp
  resource/resource_table.cpp
  resource/string.cpp)
