// A modeless dialog of the medium served by an object: its pages in the
// host's dialogs and its own small dialogs. The object makes the window
// from its template, hears its initialisation and commands, and destroys it
// (or is told the window went when its owner destroyed it).
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "core.h"
#include "control_text.h"
#include "windef.h"

namespace yahoo {

// What every page and dialog of the medium reaches.
struct PageContext {
    PagerCore& core;
    HINSTANCE module;
    HWND hostWindow;
};

class PageWindow {
public:
    PageWindow(PageContext& context, int templateId) : m_context(context), m_templateId(templateId) {}
    virtual ~PageWindow() { destroy(); }
    PageWindow(const PageWindow&) = delete;
    PageWindow& operator=(const PageWindow&) = delete;

    // Makes the window once, owned by (or a child of) `parent`; false when
    // it could not be made.
    bool create(HWND parent);
    void destroy();
    HWND window() const { return m_window; }
    bool exists() const { return m_window != nullptr; }
    bool visible() const;

protected:
    // False when it put the focus where it wants it.
    virtual bool onInit() { return true; }
    // A control's command; `code` is its notification.
    virtual void onCommand(int control, int code) { (void)control, (void)code; }

    // A message box with the caption "Error", owned by this window. Never
    // shown with the medium's lock held: the box waits for the user.
    void error(const char* text) const;

    PageContext& m_context;
    HWND m_window = nullptr;

private:
    static INT_PTR CALLBACK proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    int m_templateId;
};

using medium::controlText;
using medium::selectedComboText;
using medium::selectedListText;

// The screen names of the sessions online now.
std::vector<std::string> onlineScreenNames(PagerCore& core);

}  // namespace yahoo
