// Dialog item helpers: texts and numbers, check boxes and radio groups, and
// messages by control id.
#include <cstdint>
#include <string>

#include "winuser.h"

BOOL WINAPI SetDlgItemText(HWND dialog, int id, LPCSTR text) {
    HWND item = GetDlgItem(dialog, id);
    return item ? SetWindowText(item, text) : FALSE;
}

UINT WINAPI GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    buffer[0] = '\0';
    HWND item = GetDlgItem(dialog, id);
    return item ? static_cast<UINT>(GetWindowText(item, buffer, size)) : 0;
}

BOOL WINAPI SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    std::string text = isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
    return SetDlgItemText(dialog, id, text.c_str());
}

// Reads the number the text begins with (after blanks; a '-' only when
// signed) and ignores what follows, as Win32 does: "12x" gives 12,
// translated. No digits or a number out of range gives 0, untranslated.
UINT WINAPI GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
    if (translated) *translated = FALSE;
    char text[64];
    HWND item = GetDlgItem(dialog, id);
    if (!item || GetWindowText(item, text, sizeof text) <= 0) return 0;
    const char* at = text;
    while (*at == ' ') ++at;
    const bool negative = isSigned && *at == '-';
    if (negative) ++at;
    const int64_t limit = isSigned ? (negative ? int64_t{1} << 31 : INT32_MAX) : UINT32_MAX;
    int64_t value = 0;
    const char* digits = at;
    for (; *at >= '0' && *at <= '9'; ++at) {
        value = value * 10 + (*at - '0');
        if (value > limit) return 0;
    }
    if (translated) *translated = at != digits;
    return static_cast<UINT>(negative ? -value : value);
}

BOOL WINAPI CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND item = GetDlgItem(dialog, id);
    if (!item) return FALSE;
    SendMessage(item, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT WINAPI IsDlgButtonChecked(HWND dialog, int id) {
    HWND item = GetDlgItem(dialog, id);
    return item ? static_cast<UINT>(SendMessage(item, BM_GETCHECK, 0, 0)) : 0;
}

BOOL WINAPI CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
    bool found = false;
    for (int id = firstId; id <= lastId; ++id) {
        HWND item = GetDlgItem(dialog, id);
        if (!item) continue;
        found = true;
        SendMessage(item, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    return found;
}

LRESULT WINAPI SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND item = GetDlgItem(dialog, id);
    return item ? SendMessage(item, message, wParam, lParam) : 0;
}
