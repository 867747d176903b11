// Common controls: tree view, list view (report view), progress bar and
// tooltips, with their styles, messages, notifications and helper macros.
// The classes are registered when the platform loads; InitCommonControls and
// InitCommonControlsEx only confirm them.
#pragma once

#include "windef.h"
#include "winuser.h"

#include <type_traits>

// ---- Shared ----------------------------------------------------------------

typedef struct tagINITCOMMONCONTROLSEX {
    // Callers set this to sizeof(INITCOMMONCONTROLSEX) before the call, the usual Win32 way of
    // telling which layout is being passed.
    DWORD dwSize;
    DWORD dwICC;
} INITCOMMONCONTROLSEX, *LPINITCOMMONCONTROLSEX;

#define ICC_LISTVIEW_CLASSES 0x00000001
#define ICC_TREEVIEW_CLASSES 0x00000002
#define ICC_BAR_CLASSES 0x00000004
#define ICC_TAB_CLASSES 0x00000008
#define ICC_UPDOWN_CLASS 0x00000010
#define ICC_PROGRESS_CLASS 0x00000020
#define ICC_HOTKEY_CLASS 0x00000040
#define ICC_ANIMATE_CLASS 0x00000080
// The union of the eight class bits above, 0x01 through 0x80. ICC_STANDARD_CLASSES lies outside it
// and has to be requested separately.
#define ICC_WIN95_CLASSES 0x000000FF
#define ICC_STANDARD_CLASSES 0x00004000

// A COLORREF is laid out as 0x00BBGGRR, so the nonzero top byte keeps both markers apart from real
// colours such as 0x00FFFFFF for white.
#define CLR_NONE 0xFFFFFFFFL
#define CLR_DEFAULT 0xFF000000L
// A marker, not an address: it says that the parent window supplies the text when asked through a
// notification. Code that handles pszText has to compare with it before treating the pointer as a
// string.
#define LPSTR_TEXTCALLBACK ((LPSTR)(LONG_PTR)-1)
#define LPSTR_TEXTCALLBACKA LPSTR_TEXTCALLBACK
// The same idea for the integer fields: -1 in an image index or in cChildren means that the parent
// is asked for the value.
#define I_IMAGECALLBACK (-1)
#define I_CHILDRENCALLBACK (-1)

#define CCM_FIRST 0x2000
#define CCM_SETBKCOLOR (CCM_FIRST + 1)

// Notification codes shared by the controls (NMHDR.code).
#define NM_FIRST (0U - 0U)
// The codes count down from zero in unsigned arithmetic and wrap, so NM_CLICK is 0U - 2U =
// 0xFFFFFFFE. The tree view, list view and tooltip codes start further down, at -400, -100 and
// -520, which keeps the ranges from colliding in one WM_NOTIFY handler.
#define NM_OUTOFMEMORY (NM_FIRST - 1)
#define NM_CLICK (NM_FIRST - 2)
#define NM_DBLCLK (NM_FIRST - 3)
#define NM_RETURN (NM_FIRST - 4)
#define NM_RCLICK (NM_FIRST - 5)
#define NM_RDBLCLK (NM_FIRST - 6)
#define NM_SETFOCUS (NM_FIRST - 7)
#define NM_KILLFOCUS (NM_FIRST - 8)
#define NM_CUSTOMDRAW (NM_FIRST - 12)
#define NM_HOVER (NM_FIRST - 13)

// ---- Tree view ---------------------------------------------------------------

#define WC_TREEVIEW "SysTreeView32"
#define WC_TREEVIEWA WC_TREEVIEW

#define TVS_HASBUTTONS 0x0001
#define TVS_HASLINES 0x0002
#define TVS_LINESATROOT 0x0004
#define TVS_EDITLABELS 0x0008
#define TVS_DISABLEDRAGDROP 0x0010
#define TVS_SHOWSELALWAYS 0x0020
#define TVS_RTLREADING 0x0040
#define TVS_NOTOOLTIPS 0x0080
#define TVS_CHECKBOXES 0x0100
#define TVS_TRACKSELECT 0x0200
#define TVS_SINGLEEXPAND 0x0400
#define TVS_INFOTIP 0x0800
#define TVS_FULLROWSELECT 0x1000
#define TVS_NOSCROLL 0x2000
#define TVS_NONEVENHEIGHT 0x4000
#define TVS_NOHSCROLL 0x8000

// Declared here without a body, which makes HTREEITEM an opaque handle: callers can store, compare
// and pass it but not look inside. Being a pointer type, it also takes the pointer branch of
// tvSend_.
struct _TREEITEM;
typedef struct _TREEITEM* HTREEITEM;

// Reserved handle values rather than items. The negative int is sign-extended by the cast, so with
// 64-bit pointers TVI_ROOT is 0xFFFFFFFFFFFF0000 and TVI_FIRST, TVI_LAST and TVI_SORT end in 0001,
// 0002 and 0003. TVI_ROOT names a parent, the other three a position for hInsertAfter; none of
// them may be dereferenced.
#define TVI_ROOT ((HTREEITEM)(ULONG_PTR)-0x10000)
#define TVI_FIRST ((HTREEITEM)(ULONG_PTR)-0x0FFFF)
#define TVI_LAST ((HTREEITEM)(ULONG_PTR)-0x0FFFE)
#define TVI_SORT ((HTREEITEM)(ULONG_PTR)-0x0FFFD)

#define TVIF_TEXT 0x0001
#define TVIF_IMAGE 0x0002
#define TVIF_PARAM 0x0004
#define TVIF_STATE 0x0008
#define TVIF_HANDLE 0x0010
#define TVIF_SELECTEDIMAGE 0x0020
#define TVIF_CHILDREN 0x0040
#define TVIF_INTEGRAL 0x0080

#define TVIS_SELECTED 0x0002
#define TVIS_CUT 0x0004
#define TVIS_DROPHILITED 0x0008
#define TVIS_BOLD 0x0010
#define TVIS_EXPANDED 0x0020
#define TVIS_EXPANDEDONCE 0x0040
#define TVIS_EXPANDPARTIAL 0x0080
// The two masks hold small numbers, not flags. An overlay index is shifted left by 8 and a state
// image index by 12, so state image 2, the ticked box under TVS_CHECKBOXES, is 0x2000. Index 0
// means no image.
#define TVIS_OVERLAYMASK 0x0F00
#define TVIS_STATEIMAGEMASK 0xF000
#define TVIS_USERMASK 0xF000

// The TVIF_ bits in mask say which fields take part, in both directions: a set request ignores
// fields whose bit is missing, and a get request fills the ones asked for. stateMask narrows state
// further, so bits outside it stay as they are. For example, state 0 with stateMask TVIS_BOLD
// removes bold and leaves the selection alone.
typedef struct tagTVITEMA {
    UINT mask;
    HTREEITEM hItem;
    UINT state;
    UINT stateMask;
    LPSTR pszText;
    // The size of the caller's pszText buffer when text is fetched; it plays no part when text is
    // set.
    int cchTextMax;
    int iImage;
    int iSelectedImage;
    int cChildren;
    LPARAM lParam;
} TVITEMA, TVITEM, *LPTVITEM, TV_ITEM;

// Repeats TVITEMA field for field and appends iIntegral. The shared prefix has to stay identical,
// because TVINSERTSTRUCTA overlays the two in a union.
typedef struct tagTVITEMEXA {
    UINT mask;
    HTREEITEM hItem;
    UINT state;
    UINT stateMask;
    LPSTR pszText;
    int cchTextMax;
    int iImage;
    int iSelectedImage;
    int cChildren;
    LPARAM lParam;
    // The item height as a multiple of the normal one. It counts only with TVIF_INTEGRAL in mask,
    // so code handed a plain TVITEM must not read it without that bit.
    int iIntegral;
} TVITEMEXA, TVITEMEX, *LPTVITEMEX;

typedef struct tagTVINSERTSTRUCTA {
    HTREEITEM hParent;
    HTREEITEM hInsertAfter;
    // Either view may be filled in: mask and the other common fields lie at the same offsets, so
    // older code using item and newer code using itemex send the same message.
    union {
        TVITEMEX itemex;
        TVITEM item;
    };
} TVINSERTSTRUCTA, TVINSERTSTRUCT, *LPTVINSERTSTRUCT, TV_INSERTSTRUCT;

// pt goes in, in client coordinates; flags and hItem come back. TreeView_HitTest also returns the
// item as its result, null when the point meets none.
typedef struct tagTVHITTESTINFO {
    POINT pt;
    UINT flags;
    HTREEITEM hItem;
} TVHITTESTINFO, *LPTVHITTESTINFO;

#define TVHT_NOWHERE 0x0001
#define TVHT_ONITEMICON 0x0002
#define TVHT_ONITEMLABEL 0x0004
#define TVHT_ONITEMINDENT 0x0008
#define TVHT_ONITEMBUTTON 0x0010
#define TVHT_ONITEMRIGHT 0x0020
#define TVHT_ONITEMSTATEICON 0x0040
// Works out to 0x0046. Indent, button and the space right of the label are left out, so flags &
// TVHT_ONITEM is zero for a click on the expand button even though an item was found.
#define TVHT_ONITEM (TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON)
#define TVHT_ABOVE 0x0100
#define TVHT_BELOW 0x0200
#define TVHT_TORIGHT 0x0400
#define TVHT_TOLEFT 0x0800

// One set of codes serves two messages. TVM_GETNEXTITEM uses them to name a relation or a special
// item, while TVM_SELECTITEM uses the caret, drop highlight and first visible codes to say what
// the given item should become.
#define TVGN_ROOT 0x0000
#define TVGN_NEXT 0x0001
#define TVGN_PREVIOUS 0x0002
#define TVGN_PARENT 0x0003
#define TVGN_CHILD 0x0004
#define TVGN_FIRSTVISIBLE 0x0005
#define TVGN_NEXTVISIBLE 0x0006
#define TVGN_PREVIOUSVISIBLE 0x0007
#define TVGN_DROPHILITE 0x0008
#define TVGN_CARET 0x0009
#define TVGN_LASTVISIBLE 0x000A

// The low values are choices, not independent flags: TVE_TOGGLE is 3, the same bits as collapse
// and expand together, so compare the low bits for equality. The two high values are modifiers;
// TVE_COLLAPSE | TVE_COLLAPSERESET = 0x8001 also removes the children.
#define TVE_COLLAPSE 0x0001
#define TVE_EXPAND 0x0002
#define TVE_TOGGLE 0x0003
#define TVE_EXPANDPARTIAL 0x4000
#define TVE_COLLAPSERESET 0x8000

#define TVC_UNKNOWN 0x0000
#define TVC_BYMOUSE 0x0001
#define TVC_BYKEYBOARD 0x0002

// Message numbers are the Win32 ones, gaps included, and must not be renumbered. This block starts
// at 0x1100 and the list view block at 0x1000, whose highest message here is 0x1043, so the two do
// not overlap.
#define TV_FIRST 0x1100
#define TVM_INSERTITEMA (TV_FIRST + 0)
#define TVM_INSERTITEM TVM_INSERTITEMA
#define TVM_DELETEITEM (TV_FIRST + 1)
#define TVM_EXPAND (TV_FIRST + 2)
#define TVM_GETITEMRECT (TV_FIRST + 4)
#define TVM_GETCOUNT (TV_FIRST + 5)
#define TVM_GETINDENT (TV_FIRST + 6)
#define TVM_SETINDENT (TV_FIRST + 7)
#define TVM_GETIMAGELIST (TV_FIRST + 8)
#define TVM_SETIMAGELIST (TV_FIRST + 9)
#define TVM_GETNEXTITEM (TV_FIRST + 10)
#define TVM_SELECTITEM (TV_FIRST + 11)
#define TVM_GETITEMA (TV_FIRST + 12)
#define TVM_GETITEM TVM_GETITEMA
#define TVM_SETITEMA (TV_FIRST + 13)
#define TVM_SETITEM TVM_SETITEMA
#define TVM_GETVISIBLECOUNT (TV_FIRST + 16)
#define TVM_HITTEST (TV_FIRST + 17)
#define TVM_SORTCHILDREN (TV_FIRST + 19)
#define TVM_ENSUREVISIBLE (TV_FIRST + 20)
#define TVM_SETITEMHEIGHT (TV_FIRST + 27)
#define TVM_GETITEMHEIGHT (TV_FIRST + 28)
#define TVM_SETBKCOLOR (TV_FIRST + 29)
#define TVM_SETTEXTCOLOR (TV_FIRST + 30)
#define TVM_GETBKCOLOR (TV_FIRST + 31)
#define TVM_GETTEXTCOLOR (TV_FIRST + 32)
#define TVM_GETITEMSTATE (TV_FIRST + 39)
#define TVM_SETLINECOLOR (TV_FIRST + 40)
#define TVM_GETLINECOLOR (TV_FIRST + 41)

// Unsigned wrap again: TVN_SELCHANGED is 0U - 402U = 0xFFFFFE6E.
#define TVN_FIRST (0U - 400U)
#define TVN_SELCHANGINGA (TVN_FIRST - 1)
#define TVN_SELCHANGEDA (TVN_FIRST - 2)
#define TVN_GETDISPINFOA (TVN_FIRST - 3)
#define TVN_SETDISPINFOA (TVN_FIRST - 4)
#define TVN_ITEMEXPANDINGA (TVN_FIRST - 5)
#define TVN_ITEMEXPANDEDA (TVN_FIRST - 6)
#define TVN_BEGINDRAGA (TVN_FIRST - 7)
#define TVN_BEGINRDRAGA (TVN_FIRST - 8)
#define TVN_DELETEITEMA (TVN_FIRST - 9)
#define TVN_KEYDOWN (TVN_FIRST - 12)
#define TVN_SELCHANGING TVN_SELCHANGINGA
#define TVN_SELCHANGED TVN_SELCHANGEDA
#define TVN_ITEMEXPANDING TVN_ITEMEXPANDINGA
#define TVN_ITEMEXPANDED TVN_ITEMEXPANDEDA
#define TVN_BEGINDRAG TVN_BEGINDRAGA
#define TVN_DELETEITEM TVN_DELETEITEMA

// hdr has to stay first. WM_NOTIFY delivers an NMHDR pointer, and the handler casts it to this
// type after checking the code. The same holds for the other NM structures below.
typedef struct tagNMTREEVIEWA {
    NMHDR hdr;
    // Its meaning depends on the notification: a TVC_ cause for selection changes, a TVE_ action
    // for expanding and collapsing.
    UINT action;
    TVITEM itemOld;
    TVITEM itemNew;
    POINT ptDrag;
} NMTREEVIEWA, NMTREEVIEW, *LPNMTREEVIEW, NM_TREEVIEW;

// The helper macros answer through a function, so a result left unused draws no warning.
template <class T>
static inline T tvSend_(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = SendMessage(hwnd, message, wParam, lParam);
    // The choice must be made at compile time: static_cast cannot turn an integer into a pointer,
    // so a plain if would not compile for HTREEITEM. With if constexpr the unused branch is
    // discarded. Integer types are narrowed from LRESULT, which keeps a result of -1 as -1 for
    // int.
    if constexpr (std::is_pointer_v<T>) return reinterpret_cast<T>(result);
    else return static_cast<T>(result);
}

#define TreeView_InsertItem(hwnd, is) \
    (tvSend_<HTREEITEM>((hwnd), TVM_INSERTITEM, 0, (LPARAM)(const TVINSERTSTRUCT*)(is)))
#define TreeView_DeleteItem(hwnd, item) (tvSend_<BOOL>((hwnd), TVM_DELETEITEM, 0, (LPARAM)(HTREEITEM)(item)))
// Deleting everything is the ordinary delete message with TVI_ROOT in place of an item handle.
#define TreeView_DeleteAllItems(hwnd) (tvSend_<BOOL>((hwnd), TVM_DELETEITEM, 0, (LPARAM)TVI_ROOT))
#define TreeView_Expand(hwnd, item, code) \
    (tvSend_<BOOL>((hwnd), TVM_EXPAND, (WPARAM)(code), (LPARAM)(HTREEITEM)(item)))
// The message has a single pointer to carry both question and answer, so the handle is first
// written into the start of the rectangle, covering left and top when pointers are 8 bytes wide.
// The control reads it from there and then overwrites it with the result. rect must therefore be a
// valid, writable RECT, and its contents are meaningful only if the call returns nonzero.
static inline BOOL TreeView_GetItemRect(HWND hwnd, HTREEITEM item, RECT* rect, BOOL textOnly) {
    *(HTREEITEM*)rect = item;
    return (BOOL)SendMessage(hwnd, TVM_GETITEMRECT, (WPARAM)textOnly, (LPARAM)rect);
}
#define TreeView_GetCount(hwnd) (tvSend_<UINT>((hwnd), TVM_GETCOUNT, 0, 0))
#define TreeView_GetIndent(hwnd) (tvSend_<UINT>((hwnd), TVM_GETINDENT, 0, 0))
#define TreeView_SetIndent(hwnd, indent) (tvSend_<BOOL>((hwnd), TVM_SETINDENT, (WPARAM)(indent), 0))
#define TreeView_GetNextItem(hwnd, item, code) \
    (tvSend_<HTREEITEM>((hwnd), TVM_GETNEXTITEM, (WPARAM)(code), (LPARAM)(HTREEITEM)(item)))
#define TreeView_GetChild(hwnd, item) TreeView_GetNextItem(hwnd, item, TVGN_CHILD)
#define TreeView_GetNextSibling(hwnd, item) TreeView_GetNextItem(hwnd, item, TVGN_NEXT)
#define TreeView_GetPrevSibling(hwnd, item) TreeView_GetNextItem(hwnd, item, TVGN_PREVIOUS)
#define TreeView_GetParent(hwnd, item) TreeView_GetNextItem(hwnd, item, TVGN_PARENT)
// The codes sent with NULL name one particular item of the whole control, so they need no starting
// item.
#define TreeView_GetFirstVisible(hwnd) TreeView_GetNextItem(hwnd, NULL, TVGN_FIRSTVISIBLE)
#define TreeView_GetNextVisible(hwnd, item) TreeView_GetNextItem(hwnd, item, TVGN_NEXTVISIBLE)
#define TreeView_GetPrevVisible(hwnd, item) TreeView_GetNextItem(hwnd, item, TVGN_PREVIOUSVISIBLE)
#define TreeView_GetSelection(hwnd) TreeView_GetNextItem(hwnd, NULL, TVGN_CARET)
#define TreeView_GetDropHilight(hwnd) TreeView_GetNextItem(hwnd, NULL, TVGN_DROPHILITE)
#define TreeView_GetRoot(hwnd) TreeView_GetNextItem(hwnd, NULL, TVGN_ROOT)
#define TreeView_GetLastVisible(hwnd) TreeView_GetNextItem(hwnd, NULL, TVGN_LASTVISIBLE)
// Selecting, highlighting as a drop target and scrolling to the top are one message that differs
// in wParam, as the three macros below show.
#define TreeView_Select(hwnd, item, code) \
    (tvSend_<BOOL>((hwnd), TVM_SELECTITEM, (WPARAM)(code), (LPARAM)(HTREEITEM)(item)))
#define TreeView_SelectItem(hwnd, item) TreeView_Select(hwnd, item, TVGN_CARET)
#define TreeView_SelectDropTarget(hwnd, item) TreeView_Select(hwnd, item, TVGN_DROPHILITE)
#define TreeView_SelectSetFirstVisible(hwnd, item) TreeView_Select(hwnd, item, TVGN_FIRSTVISIBLE)
#define TreeView_GetItem(hwnd, pitem) (tvSend_<BOOL>((hwnd), TVM_GETITEM, 0, (LPARAM)(TVITEM*)(pitem)))
#define TreeView_SetItem(hwnd, pitem) (tvSend_<BOOL>((hwnd), TVM_SETITEM, 0, (LPARAM)(const TVITEM*)(pitem)))
#define TreeView_GetVisibleCount(hwnd) (tvSend_<UINT>((hwnd), TVM_GETVISIBLECOUNT, 0, 0))
#define TreeView_HitTest(hwnd, lpht) (tvSend_<HTREEITEM>((hwnd), TVM_HITTEST, 0, (LPARAM)(LPTVHITTESTINFO)(lpht)))
#define TreeView_SortChildren(hwnd, item, recurse) \
    (tvSend_<BOOL>((hwnd), TVM_SORTCHILDREN, (WPARAM)(recurse), (LPARAM)(HTREEITEM)(item)))
#define TreeView_EnsureVisible(hwnd, item) (tvSend_<BOOL>((hwnd), TVM_ENSUREVISIBLE, 0, (LPARAM)(HTREEITEM)(item)))
#define TreeView_SetItemHeight(hwnd, height) (tvSend_<int>((hwnd), TVM_SETITEMHEIGHT, (WPARAM)(height), 0))
#define TreeView_GetItemHeight(hwnd) (tvSend_<int>((hwnd), TVM_GETITEMHEIGHT, 0, 0))
// The colour setters return the previous colour, which lets a caller restore it later.
#define TreeView_SetBkColor(hwnd, color) (tvSend_<COLORREF>((hwnd), TVM_SETBKCOLOR, 0, (LPARAM)(color)))
#define TreeView_SetTextColor(hwnd, color) (tvSend_<COLORREF>((hwnd), TVM_SETTEXTCOLOR, 0, (LPARAM)(color)))
// The item travels in wParam and the mask in lParam, the reverse of the other item macros, which
// put the handle in lParam.
#define TreeView_GetItemState(hwnd, item, mask) \
    (tvSend_<UINT>((hwnd), TVM_GETITEMSTATE, (WPARAM)(item), (LPARAM)(mask)))

// ---- List view -----------------------------------------------------------------

#define WC_LISTVIEW "SysListView32"
#define WC_LISTVIEWA WC_LISTVIEW

#define LVS_ICON 0x0000
#define LVS_REPORT 0x0001
#define LVS_SMALLICON 0x0002
#define LVS_LIST 0x0003
// The view is a number from 0 to 3, not a set of bits: LVS_LIST is 3 and so contains the
// LVS_REPORT bit. Test it as (style & LVS_TYPEMASK) == LVS_REPORT.
#define LVS_TYPEMASK 0x0003
#define LVS_SINGLESEL 0x0004
#define LVS_SHOWSELALWAYS 0x0008
#define LVS_SORTASCENDING 0x0010
#define LVS_SORTDESCENDING 0x0020
#define LVS_SHAREIMAGELISTS 0x0040
#define LVS_NOLABELWRAP 0x0080
#define LVS_AUTOARRANGE 0x0100
#define LVS_EDITLABELS 0x0200
#define LVS_OWNERDATA 0x1000
#define LVS_NOSCROLL 0x2000
#define LVS_NOCOLUMNHEADER 0x4000
#define LVS_NOSORTHEADER 0x8000

// These are not window styles and do not belong in CreateWindowEx. They are set by
// LVM_SETEXTENDEDLISTVIEWSTYLE and overlap numerically with the ordinary LVS_ values.
#define LVS_EX_GRIDLINES 0x00000001
#define LVS_EX_SUBITEMIMAGES 0x00000002
#define LVS_EX_CHECKBOXES 0x00000004
#define LVS_EX_TRACKSELECT 0x00000008
#define LVS_EX_HEADERDRAGDROP 0x00000010
#define LVS_EX_FULLROWSELECT 0x00000020
#define LVS_EX_ONECLICKACTIVATE 0x00000040

#define LVIF_TEXT 0x0001
#define LVIF_IMAGE 0x0002
#define LVIF_PARAM 0x0004
#define LVIF_STATE 0x0008
#define LVIF_INDENT 0x0010
#define LVIF_NORECOMPUTE 0x0800

#define LVIS_FOCUSED 0x0001
#define LVIS_SELECTED 0x0002
#define LVIS_CUT 0x0004
#define LVIS_DROPHILITED 0x0008
#define LVIS_OVERLAYMASK 0x0F00
// Holds an index shifted left by 12. With LVS_EX_CHECKBOXES, 0x1000 is an unticked box and 0x2000
// a ticked one.
#define LVIS_STATEIMAGEMASK 0xF000

// Works like TVITEMA, with LVIF_ bits in mask, but an item is addressed by its position in iItem.
// Positions shift when earlier rows are inserted or deleted, so lParam is the place for a lasting
// identity.
typedef struct tagLVITEMA {
    UINT mask;
    int iItem;
    // Zero means the item itself, which is the first column; 1 and up address the further columns
    // of a report row.
    int iSubItem;
    UINT state;
    UINT stateMask;
    LPSTR pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
    int iIndent;
} LVITEMA, LVITEM, *LPLVITEM, LV_ITEM;

#define LVCF_FMT 0x0001
#define LVCF_WIDTH 0x0002
#define LVCF_TEXT 0x0004
#define LVCF_SUBITEM 0x0008
#define LVCF_IMAGE 0x0010
#define LVCF_ORDER 0x0020

#define LVCFMT_LEFT 0x0000
#define LVCFMT_RIGHT 0x0001
#define LVCFMT_CENTER 0x0002
// Alignment is a two-bit value with left as 0, so left cannot be tested as a flag; mask fmt with
// this and compare.
#define LVCFMT_JUSTIFYMASK 0x0003

typedef struct tagLVCOLUMNA {
    UINT mask;
    int fmt;
    int cx;
    LPSTR pszText;
    int cchTextMax;
    int iSubItem;
    int iImage;
    int iOrder;
} LVCOLUMNA, LVCOLUMN, *LPLVCOLUMN, LV_COLUMN;

// State bits and direction bits may be combined, and the search starts after the given index.
// Starting at -1 with LVNI_SELECTED and feeding each result back in walks the selection until -1
// is returned.
#define LVNI_ALL 0x0000
#define LVNI_FOCUSED 0x0001
#define LVNI_SELECTED 0x0002
#define LVNI_CUT 0x0004
#define LVNI_DROPHILITED 0x0008
#define LVNI_ABOVE 0x0100
#define LVNI_BELOW 0x0200
#define LVNI_TOLEFT 0x0400
#define LVNI_TORIGHT 0x0800

#define LVFI_PARAM 0x0001
#define LVFI_STRING 0x0002
#define LVFI_PARTIAL 0x0008
#define LVFI_WRAP 0x0020
#define LVFI_NEARESTXY 0x0040

// flags decides which fields count: psz for the string searches, lParam for LVFI_PARAM, pt and
// vkDirection for LVFI_NEARESTXY.
typedef struct tagLVFINDINFOA {
    UINT flags;
    LPCSTR psz;
    LPARAM lParam;
    POINT pt;
    UINT vkDirection;
} LVFINDINFOA, LVFINDINFO, *LPLVFINDINFO;

#define LVHT_NOWHERE 0x0001
#define LVHT_ONITEMICON 0x0002
#define LVHT_ONITEMLABEL 0x0004
#define LVHT_ONITEMSTATEICON 0x0008
#define LVHT_ONITEM (LVHT_ONITEMICON | LVHT_ONITEMLABEL | LVHT_ONITEMSTATEICON)
// Shares 0x0008 with LVHT_ONITEMSTATEICON, so that bit alone does not tell the two apart; iItem is
// -1 when the point is not on an item.
#define LVHT_ABOVE 0x0008
#define LVHT_BELOW 0x0010
#define LVHT_TORIGHT 0x0020
#define LVHT_TOLEFT 0x0040

typedef struct tagLVHITTESTINFO {
    POINT pt;
    UINT flags;
    int iItem;
    int iSubItem;
} LVHITTESTINFO, *LPLVHITTESTINFO;

#define LVIR_BOUNDS 0
#define LVIR_ICON 1
#define LVIR_LABEL 2
#define LVIR_SELECTBOUNDS 3

#define LVM_FIRST 0x1000
#define LVM_GETBKCOLOR (LVM_FIRST + 0)
#define LVM_SETBKCOLOR (LVM_FIRST + 1)
#define LVM_GETITEMCOUNT (LVM_FIRST + 4)
#define LVM_GETITEMA (LVM_FIRST + 5)
#define LVM_GETITEM LVM_GETITEMA
#define LVM_SETITEMA (LVM_FIRST + 6)
#define LVM_SETITEM LVM_SETITEMA
#define LVM_INSERTITEMA (LVM_FIRST + 7)
#define LVM_INSERTITEM LVM_INSERTITEMA
#define LVM_DELETEITEM (LVM_FIRST + 8)
#define LVM_DELETEALLITEMS (LVM_FIRST + 9)
#define LVM_GETNEXTITEM (LVM_FIRST + 12)
#define LVM_FINDITEMA (LVM_FIRST + 13)
#define LVM_FINDITEM LVM_FINDITEMA
#define LVM_GETITEMRECT (LVM_FIRST + 14)
#define LVM_HITTEST (LVM_FIRST + 18)
#define LVM_ENSUREVISIBLE (LVM_FIRST + 19)
#define LVM_GETCOLUMNA (LVM_FIRST + 25)
#define LVM_GETCOLUMN LVM_GETCOLUMNA
#define LVM_SETCOLUMNA (LVM_FIRST + 26)
#define LVM_SETCOLUMN LVM_SETCOLUMNA
#define LVM_INSERTCOLUMNA (LVM_FIRST + 27)
#define LVM_INSERTCOLUMN LVM_INSERTCOLUMNA
#define LVM_DELETECOLUMN (LVM_FIRST + 28)
#define LVM_GETCOLUMNWIDTH (LVM_FIRST + 29)
#define LVM_SETCOLUMNWIDTH (LVM_FIRST + 30)
#define LVM_GETTEXTCOLOR (LVM_FIRST + 35)
#define LVM_SETTEXTCOLOR (LVM_FIRST + 36)
#define LVM_GETTEXTBKCOLOR (LVM_FIRST + 37)
#define LVM_SETTEXTBKCOLOR (LVM_FIRST + 38)
#define LVM_GETTOPINDEX (LVM_FIRST + 39)
#define LVM_GETCOUNTPERPAGE (LVM_FIRST + 40)
#define LVM_SETITEMSTATE (LVM_FIRST + 43)
#define LVM_GETITEMSTATE (LVM_FIRST + 44)
#define LVM_GETITEMTEXTA (LVM_FIRST + 45)
#define LVM_GETITEMTEXT LVM_GETITEMTEXTA
#define LVM_SETITEMTEXTA (LVM_FIRST + 46)
#define LVM_SETITEMTEXT LVM_SETITEMTEXTA
#define LVM_GETSELECTEDCOUNT (LVM_FIRST + 50)
#define LVM_SETEXTENDEDLISTVIEWSTYLE (LVM_FIRST + 54)
#define LVM_GETEXTENDEDLISTVIEWSTYLE (LVM_FIRST + 55)
#define LVM_SUBITEMHITTEST (LVM_FIRST + 57)
#define LVM_GETSELECTIONMARK (LVM_FIRST + 66)
#define LVM_SETSELECTIONMARK (LVM_FIRST + 67)

// List view codes wrap like the others: LVN_ITEMCHANGED is 0U - 101U = 0xFFFFFF9B.
#define LVN_FIRST (0U - 100U)
#define LVN_ITEMCHANGING (LVN_FIRST - 0)
#define LVN_ITEMCHANGED (LVN_FIRST - 1)
#define LVN_INSERTITEM (LVN_FIRST - 2)
#define LVN_DELETEITEM (LVN_FIRST - 3)
#define LVN_DELETEALLITEMS (LVN_FIRST - 4)
#define LVN_COLUMNCLICK (LVN_FIRST - 8)
#define LVN_BEGINDRAG (LVN_FIRST - 9)
#define LVN_ITEMACTIVATE (LVN_FIRST - 14)

typedef struct tagNMLISTVIEW {
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    // Holds LVIF_ bits. Check it for LVIF_STATE before comparing uNewState with uOldState.
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
} NMLISTVIEW, *LPNMLISTVIEW, NM_LISTVIEW;

// Matches NMLISTVIEW up to lParam and adds uKeyFlags at the end, so the common fields must stay in
// the same order.
typedef struct tagNMITEMACTIVATE {
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
    UINT uKeyFlags;
} NMITEMACTIVATE, *LPNMITEMACTIVATE;

#define ListView_GetItemCount(hwnd) (tvSend_<int>((hwnd), LVM_GETITEMCOUNT, 0, 0))
#define ListView_GetItem(hwnd, pitem) (tvSend_<BOOL>((hwnd), LVM_GETITEM, 0, (LPARAM)(LVITEM*)(pitem)))
#define ListView_SetItem(hwnd, pitem) (tvSend_<BOOL>((hwnd), LVM_SETITEM, 0, (LPARAM)(const LVITEM*)(pitem)))
#define ListView_InsertItem(hwnd, pitem) (tvSend_<int>((hwnd), LVM_INSERTITEM, 0, (LPARAM)(const LVITEM*)(pitem)))
#define ListView_DeleteItem(hwnd, i) (tvSend_<BOOL>((hwnd), LVM_DELETEITEM, (WPARAM)(int)(i), 0))
#define ListView_DeleteAllItems(hwnd) (tvSend_<BOOL>((hwnd), LVM_DELETEALLITEMS, 0, 0))
// The index passes through int first, so -1 is sign-extended in wParam and turns back into -1 when
// the receiver narrows it.
#define ListView_GetNextItem(hwnd, i, flags) \
    (tvSend_<int>((hwnd), LVM_GETNEXTITEM, (WPARAM)(int)(i), MAKELPARAM((flags), 0)))
#define ListView_FindItem(hwnd, start, plvfi) \
    (tvSend_<int>((hwnd), LVM_FINDITEM, (WPARAM)(int)(start), (LPARAM)(const LVFINDINFO*)(plvfi)))
// The rectangle carries the request too: the LVIR_ code goes into left before sending, and the
// answer then replaces it. A null prc skips that write and sends 0. prc is expanded several times,
// so it should have no side effects.
#define ListView_GetItemRect(hwnd, i, prc, code) \
    ((prc) ? (((RECT*)(prc))->left = (code), \
              tvSend_<BOOL>((hwnd), LVM_GETITEMRECT, (WPARAM)(int)(i), (LPARAM)(RECT*)(prc))) \
           : tvSend_<BOOL>((hwnd), LVM_GETITEMRECT, (WPARAM)(int)(i), 0))
#define ListView_HitTest(hwnd, pinfo) (tvSend_<int>((hwnd), LVM_HITTEST, 0, (LPARAM)(LVHITTESTINFO*)(pinfo)))
#define ListView_SubItemHitTest(hwnd, pinfo) \
    (tvSend_<int>((hwnd), LVM_SUBITEMHITTEST, 0, (LPARAM)(LVHITTESTINFO*)(pinfo)))
#define ListView_EnsureVisible(hwnd, i, partialOk) \
    (tvSend_<BOOL>((hwnd), LVM_ENSUREVISIBLE, (WPARAM)(int)(i), MAKELPARAM((partialOk), 0)))
#define ListView_GetColumn(hwnd, col, pcol) \
    (tvSend_<BOOL>((hwnd), LVM_GETCOLUMN, (WPARAM)(int)(col), (LPARAM)(LVCOLUMN*)(pcol)))
#define ListView_SetColumn(hwnd, col, pcol) \
    (tvSend_<BOOL>((hwnd), LVM_SETCOLUMN, (WPARAM)(int)(col), (LPARAM)(const LVCOLUMN*)(pcol)))
#define ListView_InsertColumn(hwnd, col, pcol) \
    (tvSend_<int>((hwnd), LVM_INSERTCOLUMN, (WPARAM)(int)(col), (LPARAM)(const LVCOLUMN*)(pcol)))
#define ListView_DeleteColumn(hwnd, col) (tvSend_<BOOL>((hwnd), LVM_DELETECOLUMN, (WPARAM)(int)(col), 0))
#define ListView_GetColumnWidth(hwnd, col) (tvSend_<int>((hwnd), LVM_GETCOLUMNWIDTH, (WPARAM)(int)(col), 0))
// MAKELPARAM keeps just the low 16 bits of cx: 100 arrives as 100, but -1 arrives as 0xFFFF and
// has to be read back as a signed 16-bit value.
#define ListView_SetColumnWidth(hwnd, col, cx) \
    (tvSend_<BOOL>((hwnd), LVM_SETCOLUMNWIDTH, (WPARAM)(int)(col), MAKELPARAM((cx), 0)))
#define ListView_GetTopIndex(hwnd) (tvSend_<int>((hwnd), LVM_GETTOPINDEX, 0, 0))
#define ListView_GetCountPerPage(hwnd) (tvSend_<int>((hwnd), LVM_GETCOUNTPERPAGE, 0, 0))
// The do-while wrapper makes the macro one statement, usable after an if without braces, but
// leaves it no result. Bits in mask are replaced by those in data: data LVIS_SELECTED with mask
// LVIS_SELECTED | LVIS_FOCUSED selects the item and takes its focus away.
#define ListView_SetItemState(hwnd, i, data, mask)                                  \
    do {                                                                           \
        LVITEM lvItemState_{};                                                      \
        lvItemState_.stateMask = (mask);                                            \
        lvItemState_.state = (data);                                                \
        SendMessage((hwnd), LVM_SETITEMSTATE, (WPARAM)(i), (LPARAM)&lvItemState_);  \
    } while (0)
#define ListView_GetItemState(hwnd, i, mask) (tvSend_<UINT>((hwnd), LVM_GETITEMSTATE, (WPARAM)(i), (LPARAM)(mask)))
// text must have room for max characters, terminator included. mask stays zero because the message
// itself says that text is wanted. The length the control returns is dropped; send LVM_GETITEMTEXT
// directly to obtain it.
#define ListView_GetItemText(hwnd, i, sub, text, max)                                    \
    do {                                                                                \
        LVITEM lvItemText_{};                                                            \
        lvItemText_.iSubItem = (sub);                                                    \
        lvItemText_.cchTextMax = (max);                                                  \
        lvItemText_.pszText = (text);                                                    \
        SendMessage((hwnd), LVM_GETITEMTEXT, (WPARAM)(i), (LPARAM)&lvItemText_);         \
    } while (0)
#define ListView_SetItemText(hwnd, i, sub, text)                                         \
    do {                                                                                \
        LVITEM lvItemText_{};                                                            \
        lvItemText_.iSubItem = (sub);                                                    \
        lvItemText_.pszText = (text);                                                    \
        SendMessage((hwnd), LVM_SETITEMTEXT, (WPARAM)(i), (LPARAM)&lvItemText_);         \
    } while (0)
#define ListView_GetSelectedCount(hwnd) (tvSend_<UINT>((hwnd), LVM_GETSELECTEDCOUNT, 0, 0))
// A zero wParam means that the whole set is replaced, so styles missing from style are switched
// off. The Ex form below limits the change to mask: mask LVS_EX_GRIDLINES with style 0 removes the
// grid lines and keeps the rest.
#define ListView_SetExtendedListViewStyle(hwnd, style) \
    (tvSend_<DWORD>((hwnd), LVM_SETEXTENDEDLISTVIEWSTYLE, 0, (LPARAM)(style)))
#define ListView_SetExtendedListViewStyleEx(hwnd, mask, style) \
    (tvSend_<DWORD>((hwnd), LVM_SETEXTENDEDLISTVIEWSTYLE, (WPARAM)(mask), (LPARAM)(style)))
#define ListView_GetExtendedListViewStyle(hwnd) (tvSend_<DWORD>((hwnd), LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0))
#define ListView_GetSelectionMark(hwnd) (tvSend_<int>((hwnd), LVM_GETSELECTIONMARK, 0, 0))
#define ListView_SetSelectionMark(hwnd, i) (tvSend_<int>((hwnd), LVM_SETSELECTIONMARK, 0, (LPARAM)(i)))

// ---- Progress bar -----------------------------------------------------------------

#define PROGRESS_CLASS "msctls_progress32"
#define PROGRESS_CLASSA PROGRESS_CLASS

#define PBS_SMOOTH 0x01
#define PBS_VERTICAL 0x04

// Numbers from WM_USER up are private to a window class: PBM_SETRANGE and TTM_ACTIVATE are both
// WM_USER + 1. Sending one to the wrong kind of window triggers a different action instead of
// failing.
#define PBM_SETRANGE (WM_USER + 1)
#define PBM_SETPOS (WM_USER + 2)
#define PBM_DELTAPOS (WM_USER + 3)
#define PBM_SETSTEP (WM_USER + 4)
#define PBM_STEPIT (WM_USER + 5)
// Takes the limits as full integers in wParam and lParam, whereas PBM_SETRANGE packs both into the
// 16-bit halves of lParam.
#define PBM_SETRANGE32 (WM_USER + 6)
#define PBM_GETRANGE (WM_USER + 7)
#define PBM_GETPOS (WM_USER + 8)
#define PBM_SETBARCOLOR (WM_USER + 9)
#define PBM_SETBKCOLOR CCM_SETBKCOLOR

typedef struct {
    int iLow;
    int iHigh;
} PBRANGE, *PPBRANGE;

// ---- Tooltips -----------------------------------------------------------------------

#define TOOLTIPS_CLASS "tooltips_class32"
#define TOOLTIPS_CLASSA TOOLTIPS_CLASS

#define TTS_ALWAYSTIP 0x01
#define TTS_NOPREFIX 0x02
#define TTS_NOANIMATE 0x10
#define TTS_NOFADE 0x20
#define TTS_BALLOON 0x40

// Says that uId holds a window handle, making the whole window the tool; otherwise uId is a number
// chosen by the caller and rect bounds the tool.
#define TTF_IDISHWND 0x0001
#define TTF_CENTERTIP 0x0002
#define TTF_RTLREADING 0x0004
// Lets the tooltip watch the tool's mouse messages by itself. Without it the owner has to forward
// them with TTM_RELAYEVENT.
#define TTF_SUBCLASS 0x0010
#define TTF_TRACK 0x0020
#define TTF_ABSOLUTE 0x0080
#define TTF_TRANSPARENT 0x0100

#define TTDT_AUTOMATIC 0
#define TTDT_RESHOW 1
#define TTDT_AUTOPOP 2
#define TTDT_INITIAL 3

// hwnd and uId together identify a tool, so later messages must repeat the pair used when it was
// added. cbSize must be set first.
typedef struct tagTOOLINFOA {
    UINT cbSize;
    UINT uFlags;
    HWND hwnd;
    UINT_PTR uId;
    RECT rect;
    HINSTANCE hinst;
    LPSTR lpszText;
    // Present only if cbSize goes beyond the V1 size, so check that before touching it or
    // lpReserved. V1 is this field's offset: 56 with 8-byte pointers, against 72 for the whole
    // structure. It must stay directly after lpszText.
    LPARAM lParam;
    void* lpReserved;
} TTTOOLINFOA, TOOLINFOA, TTTOOLINFO, TOOLINFO, *LPTOOLINFO, *PTOOLINFO, *LPTTTOOLINFO;

// The size of the first revision (up to lpszText), which callers may pass.
#define TTTOOLINFOA_V1_SIZE offsetof(TTTOOLINFOA, lParam)
#define TTTOOLINFO_V1_SIZE TTTOOLINFOA_V1_SIZE

typedef struct tagTTHITTESTINFOA {
    HWND hwnd;
    POINT pt;
    TTTOOLINFOA ti;
} TTHITTESTINFOA, TTHITTESTINFO, *LPTTHITTESTINFO, *LPHITTESTINFO;

#define TTM_ACTIVATE (WM_USER + 1)
#define TTM_SETDELAYTIME (WM_USER + 3)
#define TTM_ADDTOOLA (WM_USER + 4)
#define TTM_ADDTOOL TTM_ADDTOOLA
#define TTM_DELTOOLA (WM_USER + 5)
#define TTM_DELTOOL TTM_DELTOOLA
#define TTM_NEWTOOLRECTA (WM_USER + 6)
#define TTM_NEWTOOLRECT TTM_NEWTOOLRECTA
#define TTM_RELAYEVENT (WM_USER + 7)
#define TTM_GETTOOLINFOA (WM_USER + 8)
#define TTM_GETTOOLINFO TTM_GETTOOLINFOA
#define TTM_SETTOOLINFOA (WM_USER + 9)
#define TTM_SETTOOLINFO TTM_SETTOOLINFOA
#define TTM_HITTESTA (WM_USER + 10)
#define TTM_HITTEST TTM_HITTESTA
#define TTM_GETTEXTA (WM_USER + 11)
#define TTM_GETTEXT TTM_GETTEXTA
#define TTM_UPDATETIPTEXTA (WM_USER + 12)
#define TTM_UPDATETIPTEXT TTM_UPDATETIPTEXTA
#define TTM_GETTOOLCOUNT (WM_USER + 13)
#define TTM_GETCURRENTTOOLA (WM_USER + 15)
#define TTM_GETCURRENTTOOL TTM_GETCURRENTTOOLA
#define TTM_SETTIPBKCOLOR (WM_USER + 19)
#define TTM_SETTIPTEXTCOLOR (WM_USER + 20)
#define TTM_GETDELAYTIME (WM_USER + 21)
#define TTM_SETMAXTIPWIDTH (WM_USER + 24)
#define TTM_GETMAXTIPWIDTH (WM_USER + 25)
#define TTM_POP (WM_USER + 28)
#define TTM_UPDATE (WM_USER + 29)

#define TTN_FIRST (0U - 520U)
#define TTN_GETDISPINFOA (TTN_FIRST - 0)
#define TTN_GETDISPINFO TTN_GETDISPINFOA
// The older names have the same value as TTN_GETDISPINFO, so a switch cannot list both as cases.
#define TTN_NEEDTEXTA TTN_GETDISPINFOA
#define TTN_NEEDTEXT TTN_GETDISPINFOA
#define TTN_SHOW (TTN_FIRST - 1)
#define TTN_POP (TTN_FIRST - 2)

typedef struct tagNMTTDISPINFOA {
    NMHDR hdr;
    // The handler answers by pointing this at its own string, which must outlive the notification,
    // or by filling szText, which holds 79 characters and a terminator.
    LPSTR lpszText;
    char szText[80];
    HINSTANCE hinst;
    UINT uFlags;
    LPARAM lParam;
} NMTTDISPINFOA, NMTTDISPINFO, *LPNMTTDISPINFO, TOOLTIPTEXTA, TOOLTIPTEXT, *LPTOOLTIPTEXT;

TV_BEGIN_DECLS

void WINAPI InitCommonControls(void);
// The request is passed as const, so the caller's structure is read and not changed.
BOOL WINAPI InitCommonControlsEx(const INITCOMMONCONTROLSEX* init);

TV_END_DECLS
