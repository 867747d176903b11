# Shell: tray icons, special folders, opening documents, help, sound and processes.
target_sources(tessivar_platform PRIVATE
  shell/html_help.cpp
  shell/launch.cpp
  shell/process.cpp
  shell/shell_execute.cpp
  shell/sound.cpp
  shell/special_folders.cpp
  shell/testapi.cpp
  shell/tray.cpp
  shell/wave.cpp)
