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

// Runs a modal dialog served by an object: object.onInit(dialog) on
// WM_INITDIALOG and object.onCommand(id, code) on WM_COMMAND; the rest has
// the default handling.
template <class T>
INT_PTR runModalDialog(HINSTANCE instance, int templateId, HWND owner, T& object) {
    struct Procedure {
        static INT_PTR CALLBACK proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
            T* self = dialogObject<T>(dialog, message, lParam);
            if (!self) return FALSE;
            if (message == WM_INITDIALOG) {
                self->onInit(dialog);
                return TRUE;
            }
            if (message != WM_COMMAND) return FALSE;
            self->onCommand(LOWORD(wParam), HIWORD(wParam));
            return TRUE;
        }
    };
    return DialogBoxParam(instance, MAKEINTRESOURCE(templateId), owner, &Procedure::proc,
                          reinterpret_cast<LPARAM>(&object));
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
