# Resources, dialogs and standard controls.
target_sources(tessivar_platform PRIVATE
  resource/button.cpp
  resource/combobox.cpp
  resource/control.cpp
  resource/control_paint.cpp
  resource/dialog.cpp
  resource/dialog_default.cpp
  resource/dialog_items.cpp
  resource/dialog_navigation.cpp
  resource/dialog_template.cpp
  resource/dialog_testapi.cpp
  resource/edit.cpp
  resource/image_resource.cpp
  resource/item_list.cpp
  resource/listbox.cpp
  resource/menu_resource.cpp
  resource/message_box.cpp
  resource/popup_menu.cpp
  resource/popup_menu_view.cpp
  resource/resource_reader.cpp
  resource/resource_table.cpp
  resource/scrollbar.cpp
  resource/static.cpp
  resource/string.cpp)
