# Common controls: tree view, list view, progress bar and tooltips.
target_sources(tessivar_platform PRIVATE
  comctl/comctl.cpp
  comctl/init.cpp
  comctl/listview.cpp
  comctl/listview_view.cpp
  comctl/progress.cpp
  comctl/testapi.cpp
  comctl/tooltips.cpp
  comctl/treeview.cpp
  comctl/treeview_view.cpp)
