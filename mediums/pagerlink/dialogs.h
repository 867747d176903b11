// The medium's own dialogs, modeless on the GUI thread: 151 (a buddy
// alert), 150 (edit a buddy alert), 154 (message a typed ID) and 155 (choose
// the session to message from); the web pages through the shell.
#pragma once

#include <string>

#include "connect_events.h"
#include "winuser.h"

namespace yahoo {

class PagerDialogs : public PagerUi {
public:
    PagerDialogs(PagerCore& core, HINSTANCE module, HWND hostWindow)
        : m_core(core), m_module(module), m_hostWindow(hostWindow) {}
    ~PagerDialogs() override { destroyAll(); }
    PagerDialogs(const PagerDialogs&) = delete;
    PagerDialogs& operator=(const PagerDialogs&) = delete;

    void openMessageDialog(int32_t cid) override;
    void openAlertEditor(const std::string& id) override;
    void openSessionChooser(const std::string& id) override;
    void showBuddyAlert(const std::string& id, int32_t kind) override;
    void messageBox(const char* text, const char* caption) override;
    void openWebPage(const std::string& address) override;

    void destroyAll();

private:
    static INT_PTR CALLBACK alertProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    static INT_PTR CALLBACK alertEditorProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    static INT_PTR CALLBACK messageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    static INT_PTR CALLBACK chooserProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    bool alertEditorOk(HWND dialog);
    bool messageOk(HWND dialog);
    bool chooserOk(HWND dialog);
    HWND create(int id, HWND owner, DLGPROC proc);
    // A small dialog's procedure: OK closes it once `ok` takes what it
    // holds, Cancel closes it; `kept` is the member keeping its handle, or
    // null.
    static INT_PTR serveOkCancel(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, bool (PagerDialogs::*ok)(HWND),
                                 HWND PagerDialogs::*kept);

    PagerCore& m_core;
    HINSTANCE m_module;
    HWND m_hostWindow;
    HWND m_alertEditor = nullptr;  // one at a time
    HWND m_messageDialog = nullptr;  // one at a time
};

}  // namespace yahoo
