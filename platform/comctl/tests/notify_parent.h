// A parent window for control tests: records the WM_NOTIFY codes it gets
// (with the tree and list details) and answers them as a test asks.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "commctrl.h"
#include "windows.h"

namespace comctl_test {

struct Notice {
    UINT code = 0;
    UINT action = 0;           // tree views
    LPARAM oldParam = 0;       // tree views: itemOld.lParam
    LPARAM newParam = 0;       // tree views: itemNew.lParam; list views: lParam
    int item = -1;             // list views
    int subItem = 0;           // list views
    UINT newState = 0;         // list views
    UINT oldState = 0;         // list views
};

class NotifyParent {
public:
    NotifyParent();
    ~NotifyParent();
    NotifyParent(const NotifyParent&) = delete;
    NotifyParent& operator=(const NotifyParent&) = delete;

    HWND hwnd() const { return m_hwnd; }
    HWND makeChild(const char* className, DWORD style, int width = 200, int height = 200, int id = 1000);

    std::vector<Notice> notices;
    // Answers a notification; unset answers 0.
    std::function<LRESULT(const NMHDR&)> answer;

    std::vector<UINT> codes() const;

private:
    static LRESULT CALLBACK proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    HWND m_hwnd = nullptr;
};

}  // namespace comctl_test
