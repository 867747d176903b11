// What the favorites component sends to the list window it is given
// (setList): a clear, then one add per entry of the current folder. Both are
// sent synchronously on the GUI thread; the entry and its text live only for
// the send. The host's drawer receives them for its favorites list.
//
// The entry keeps the field order the favorites component has always
// written, with each fixed value named after its offset in the 32-bit
// build; a receiver reads the text and the two images only. Layout rules:
// route.h.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "route.h"

enum FavoritesListMessage : uint32_t {
    WM_FAVORITES_CLEAR = 1027,  // WM_USER+3; wParam 0, lParam 0: remove every entry
    WM_FAVORITES_ADD = 1033,    // WM_USER+9; wParam FavoritesEntry*, lParam 0: one entry at the end
};

struct FavoritesEntry {
    const char* text;       // the entry's name, or "Up Directory"
    uint8_t at4;            // 0
    uint8_t at5;            // 1
    HBITMAP image;          // the folder image for folders and "Up Directory", else the entry image
    int32_t reserved12[4];
    HBITMAP secondImage;    // the matching second image
    int32_t reserved32[4];
    int32_t at48[2];        // 0, 0
    int32_t reserved56[8];
    int32_t at88[2];        // 0, 0
    int32_t reserved96[8];
    int32_t at128;          // 13
    int32_t reserved132[30];
    int32_t at252;          // 13
    uint8_t at256;          // 0
    int32_t at260;          // 1
    int32_t at264;          // 0
    int32_t at268;          // -1
    uint8_t at272;          // 0
    int32_t at276[3];       // 0, 0, 0
    int32_t at288;          // -1
    int32_t at292;          // 0
    uint8_t at296;          // 0
    int32_t reserved300;
    uint8_t at304;          // 0
    int32_t reserved308[2];
    int32_t at316;          // 0
};

#if INTPTR_MAX == INT64_MAX
static_assert(sizeof(FavoritesEntry) == 336 && offsetof(FavoritesEntry, at4) == 8 &&
              offsetof(FavoritesEntry, image) == 16 && offsetof(FavoritesEntry, secondImage) == 40 &&
              offsetof(FavoritesEntry, at128) == 144 && offsetof(FavoritesEntry, at252) == 268 &&
              offsetof(FavoritesEntry, at316) == 332);
#endif
