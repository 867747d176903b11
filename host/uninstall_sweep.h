// The uninstaller's removals: the listed files of a folder tree, the menu
// folder, the desktop shortcut, the uninstall registration and the
// program's own files. None follows a link, and none reaches past the
// folder it is given.
#pragma once

#include <string>

#include "uninstall_list.h"

// Deletes the files below folder (ending in a backslash) that the list
// names, or every file when there is no list, and removes the directories
// that are left empty. Links to directories are neither followed nor removed.
void deleteListedFiles(const std::string& folder, const UninstallList* list);
// Whether the folder (ending in a backslash) holds nothing but "." and "..".
bool isDirectoryEmpty(const std::string& folder);
// Empties and removes the folder of that name in the user's Programs menu;
// nothing happens when the menu cannot be found.
void deleteProgramsFolder(const std::string& name);
// Deletes the file of that name on the user's desktop.
void deleteDesktopShortcut(const std::string& name);
// Removes the uninstall registration under HKEY_LOCAL_MACHINE.
void deleteUninstallKeys();
// Deletes the program's executable and its own libraries from the program
// directory, then the directory itself when nothing else is left in it.
// The running executable can be removed on Linux, so nothing waits for the
// program to end.
void selfDelete(const std::string& programDir);
