// The recording parent window of the control tests.
#include "notify_parent.h"

namespace comctl_test {
namespace {
// Gives control tests a real top-level window that records what its children send by WM_NOTIFY.
// The constructor stores the object's pointer in the window's extra bytes, and proc reads it back
// there, turns each notification into a Notice, appends it to notices and returns what the test's
// answer function gives. Tests create controls through makeChild and inspect the record
// afterwards.
constexpr const char* kClass = "ComctlTestParent";
}

NotifyParent::NotifyParent() {
    WNDCLASS wc{};
    wc.lpfnWndProc = proc;
    wc.lpszClassName = kClass;
    wc.cbWndExtra = sizeof(void*);
    RegisterClass(&wc);
    m_hwnd = CreateWindowEx(0, kClass, "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500, 400, nullptr, nullptr, nullptr,
                            nullptr);
    // Messages sent during CreateWindowEx come before this line; proc then finds a null pointer
    // and passes them to DefWindowProc.
    SetWindowLongPtr(m_hwnd, 0, reinterpret_cast<LONG_PTR>(this));
}

NotifyParent::~NotifyParent() {
    // Cleared before DestroyWindow, because children can still notify while they are destroyed,
    // and those notices must not reach an object whose destructor is running.
    SetWindowLongPtr(m_hwnd, 0, 0);
    DestroyWindow(m_hwnd);
    UnregisterClass(kClass, nullptr);
}

HWND NotifyParent::makeChild(const char* className, DWORD style, int width, int height, int id) {
    return CreateWindowEx(0, className, "", WS_CHILD | WS_VISIBLE | style, 0, 0, width, height, m_hwnd,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
}

std::vector<UINT> NotifyParent::codes() const {
    std::vector<UINT> out;
    for (const Notice& n : notices) out.push_back(n.code);
    return out;
}

LRESULT CALLBACK NotifyParent::proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<NotifyParent*>(GetWindowLongPtr(hwnd, 0));
    if (message != WM_NOTIFY || !self) return DefWindowProc(hwnd, message, wParam, lParam);
    const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
    Notice notice;
    notice.code = header.code;
    char className[64] = {};
    GetClassName(header.hwndFrom, className, sizeof className);
    if (std::string(className) == WC_TREEVIEW) {
        const auto& tree = *reinterpret_cast<const NMTREEVIEW*>(lParam);
        // These notices come with a bare NMHDR, so the NMTREEVIEW fields behind it must not be
        // read.
        if (header.code != NM_CLICK && header.code != NM_DBLCLK && header.code != NM_RCLICK &&
            header.code != NM_SETFOCUS && header.code != NM_KILLFOCUS) {
            notice.action = tree.action;
            notice.oldParam = tree.itemOld.lParam;
            notice.newParam = tree.itemNew.lParam;
        }
    } else if (std::string(className) == WC_LISTVIEW && header.code != NM_SETFOCUS && header.code != NM_KILLFOCUS) {
        const auto& list = *reinterpret_cast<const NMLISTVIEW*>(lParam);
        notice.item = list.iItem;
        notice.subItem = list.iSubItem;
        notice.newState = list.uNewState;
        notice.oldState = list.uOldState;
        notice.newParam = list.lParam;
    }
    // Recorded before answering, so a notification the test refuses still appears in codes().
    self->notices.push_back(notice);
    return self->answer ? self->answer(header) : 0;
}

}  // namespace comctl_test
