# Common dialogs: open and save file dialogs and the folder browser.
target_sources(tessivar_platform PRIVATE
  comdlg/common_dialog.cpp
  comdlg/file_dialog.cpp
  comdlg/folder_browser.cpp)
