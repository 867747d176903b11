// Small helpers the host's dialogs share: placement, bounded control texts
// and the run-time tree views of the preferences.
#pragma once

#include <string>

#include <windows.h>
#include <commctrl.h>

// The object a dialog procedure serves: WM_INITDIALOG's parameter, kept in
// DWLP_USER for the messages after it; null before.
template <class T>
T* dialogObject(HWND dialog, UINT message, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtr(dialog, DWLP_USER, lParam);
        return reinterpret_cast<T*>(lParam);
    }
    return reinterpret_cast<T*>(GetWindowLongPtr(dialog, DWLP_USER));
}

// Centres a dialog on the screen's work area.
void centreOnWorkArea(HWND dialog);

// The control's text, at most limit characters.
std::string dialogItemText(HWND dialog, int id, int limit);

// A bordered tree view with lines, buttons and hot tracking, at a place
// given in the parent's client pixels.
HWND createTreeView(HWND parent, int id, int x, int y, int width, int height);
HTREEITEM insertTreeItem(HWND tree, HTREEITEM parent, const std::string& text);
// The item's text, at most 255 characters; empty for no item.
std::string treeItemText(HWND tree, HTREEITEM item);
