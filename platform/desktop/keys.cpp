// X key symbols to virtual keys, and the character a key gave to ANSI.
#include <X11/keysym.h>

#include <cstring>

#include "desktop/x11.h"
#include "internal/codepage.h"
#include "winuser.h"

namespace platform::desktop {
namespace {

// Translates X key symbols in two separate ways: to the Win32 virtual key of the key pressed, and
// to the ANSI character the press produced. The first tries arithmetic on contiguous symbol
// ranges, then the table below, then a fallback for Latin-1 symbols. The second needs no table,
// since many symbols carry their character code in their own value. Neither keeps state, and both
// answer 0 when there is nothing to report.
struct KeyName {
    KeySym symbol;
    int vk;
};

// Several symbols may share a virtual key, but the search stops at a symbol's first row, so a
// second row for it would have no effect.
const KeyName kKeys[] = {
    {XK_BackSpace, VK_BACK},     {XK_Tab, VK_TAB},           {XK_ISO_Left_Tab, VK_TAB},
    {XK_Return, VK_RETURN},      {XK_KP_Enter, VK_RETURN},   {XK_Escape, VK_ESCAPE},
    {XK_space, VK_SPACE},        {XK_Shift_L, VK_SHIFT},     {XK_Shift_R, VK_SHIFT},
    {XK_Control_L, VK_CONTROL},  {XK_Control_R, VK_CONTROL}, {XK_Alt_L, VK_MENU},
    {XK_Alt_R, VK_MENU},         {XK_ISO_Level3_Shift, VK_MENU}, {XK_Caps_Lock, VK_CAPITAL},
    {XK_Pause, VK_PAUSE},        {XK_Prior, VK_PRIOR},       {XK_Next, VK_NEXT},
    {XK_End, VK_END},            {XK_Home, VK_HOME},         {XK_Left, VK_LEFT},
    {XK_Up, VK_UP},              {XK_Right, VK_RIGHT},       {XK_Down, VK_DOWN},
    {XK_Insert, VK_INSERT},      {XK_Delete, VK_DELETE},     {XK_Print, VK_SNAPSHOT},
    {XK_Menu, VK_APPS},          {XK_Super_L, VK_LWIN},      {XK_Super_R, VK_RWIN},
    {XK_Num_Lock, VK_NUMLOCK},   {XK_Scroll_Lock, VK_SCROLL}, {XK_KP_Multiply, VK_MULTIPLY},
    {XK_KP_Add, VK_ADD},         {XK_KP_Subtract, VK_SUBTRACT}, {XK_KP_Decimal, VK_DECIMAL},
    {XK_KP_Divide, VK_DIVIDE},   {XK_KP_Home, VK_HOME},      {XK_KP_End, VK_END},
    {XK_KP_Left, VK_LEFT},       {XK_KP_Right, VK_RIGHT},    {XK_KP_Up, VK_UP},
    {XK_KP_Down, VK_DOWN},       {XK_KP_Prior, VK_PRIOR},    {XK_KP_Next, VK_NEXT},
    {XK_KP_Insert, VK_INSERT},   {XK_KP_Delete, VK_DELETE},  {XK_semicolon, VK_OEM_1},
    {XK_equal, VK_OEM_PLUS},     {XK_comma, VK_OEM_COMMA},   {XK_minus, VK_OEM_MINUS},
    {XK_period, VK_OEM_PERIOD},  {XK_slash, VK_OEM_2},       {XK_grave, VK_OEM_3},
    {XK_bracketleft, VK_OEM_4},  {XK_backslash, VK_OEM_5},   {XK_bracketright, VK_OEM_6},
    {XK_apostrophe, VK_OEM_7},   {XK_less, VK_OEM_102},
};

}  // namespace

// Shifted punctuation has no row: XK_equal gives VK_OEM_PLUS but XK_plus gives 0, so pass the
// key's unshifted symbol.
int virtualKeyOf(KeySym symbol) {
    // Virtual keys ignore case: XK_c and XK_C both give 'C', 67.
    if (symbol >= XK_a && symbol <= XK_z) return static_cast<int>('A' + (symbol - XK_a));
    if (symbol >= XK_A && symbol <= XK_Z) return static_cast<int>('A' + (symbol - XK_A));
    if (symbol >= XK_0 && symbol <= XK_9) return static_cast<int>('0' + (symbol - XK_0));
    if (symbol >= XK_KP_0 && symbol <= XK_KP_9) return static_cast<int>(VK_NUMPAD0 + (symbol - XK_KP_0));
    if (symbol >= XK_F1 && symbol <= XK_F24) return static_cast<int>(VK_F1 + (symbol - XK_F1));
    // Letters of other layouts (é, ü, ...) still give a key: the OEM one.
    for (const KeyName& key : kKeys)
        if (key.symbol == symbol) return key.vk;
    // Must follow the table search, or it would hide any row added for a symbol in this range.
    if (symbol >= 0xA0 && symbol <= 0xFF) return VK_OEM_8;
    return 0;
}

// The looked-up text counts only when the symbol names no character itself: XK_Return is outside
// both ranges, so its byte 13 is used, while XK_c gives 'c' whatever was looked up.
int ansiCharacterOf(KeySym symbol, const char* lookedUp, int lookedUpLength) {
    char32_t character = 0;
    // Latin-1 symbols equal their code points; Unicode symbols add 0x01000000, so 0x010020AC
    // becomes U+20AC.
    if (symbol >= 0x20 && symbol <= 0xFF) character = static_cast<char32_t>(symbol);
    else if ((symbol & 0xFF000000) == 0x01000000) character = static_cast<char32_t>(symbol & 0x00FFFFFF);
    else if (lookedUpLength == 1) character = static_cast<unsigned char>(lookedUp[0]);  // control characters
    if (!character) return 0;
    const int ansi = codepage::toAnsi(character);
    return ansi > 0 ? ansi : 0;
}

}  // namespace platform::desktop
