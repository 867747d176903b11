// GDI: device contexts, drawing, bitmaps, palettes, regions, fonts and text;
// also the painting calls of windows (BeginPaint, GetDC, update and window
// regions), system colours, cursors and icons, which draw through GDI.
#pragma once

#include "windef.h"

#ifndef MAKEINTRESOURCE
// Packs a 16-bit id into a pointer-sized value, so one name parameter can carry either an id or a
// string. The result must not be dereferenced: 32512 becomes the address 0x7F00.
#define MAKEINTRESOURCE(i) ((LPSTR)(ULONG_PTR)((WORD)(i)))
#endif
#ifndef IS_INTRESOURCE
// A value with no bits above the low 16 is taken as an id. A null pointer passes this test too, as
// id 0.
#define IS_INTRESOURCE(r) ((((ULONG_PTR)(r)) >> 16) == 0)
#endif

// ---- Objects ---------------------------------------------------------------

#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_PAL 5
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_REGION 8
#define OBJ_MEMDC 10

// Indices for GetStockObject. Stock objects belong to the system, so code that selects one has
// nothing to delete afterwards.
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE 15
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17
#define DC_BRUSH 18
#define DC_PEN 19

// RGB() leaves the top byte zero, so no colour it builds can equal this marker.
#define CLR_INVALID 0xFFFFFFFF
#define HGDI_ERROR ((HANDLE)(intptr_t)-1)
#define GDI_ERROR 0xFFFFFFFFL

typedef struct tagBITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    // Bytes from one row to the next, padding included. Step through pixel rows with this value,
    // not with bmWidth times the pixel size.
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
} BITMAP, *PBITMAP, *LPBITMAP;

// Blue comes first in memory, while a COLORREF holds red in its lowest byte. Converting between
// the two means swapping red and blue, not copying the 32 bits.
typedef struct tagRGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
} RGBQUAD, *LPRGBQUAD;

#define BI_RGB 0
#define BI_RLE8 1
#define BI_RLE4 2
#define BI_BITFIELDS 3

typedef struct tagBITMAPINFOHEADER {
    // Set to the size of this header, 40 bytes, before the structure is passed on; readers use it
    // to tell header variants apart.
    DWORD biSize;
    LONG biWidth;
    // The sign gives the row order: a positive height means the bottom row is stored first, a
    // negative one the top row. Take the absolute value before computing sizes. Rows are padded to
    // 4 bytes, so 5 pixels at 24 bits take 16 bytes, not 15.
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    // Zero means the full table for the bit depth, so an 8-bit image then has 256 colours. Code
    // that sizes the colour table must handle that case.
    DWORD biClrUsed;
    DWORD biClrImportant;
} BITMAPINFOHEADER, *PBITMAPINFOHEADER, *LPBITMAPINFOHEADER;

typedef struct tagBITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    // Stands for a table of variable length. Allocate the header plus one RGBQUAD per colour: 256
    // colours need 40 + 256 * 4 = 1064 bytes, far more than sizeof(BITMAPINFO).
    RGBQUAD bmiColors[1];
} BITMAPINFO, *PBITMAPINFO, *LPBITMAPINFO;

#pragma pack(push, 2)
// The 2-byte packing makes the structure match the 14 bytes at the start of a bitmap file. With
// default alignment, two padding bytes would follow bfType, giving 16 bytes and shifting each
// later field.
typedef struct tagBITMAPFILEHEADER {
    WORD bfType;
    DWORD bfSize;
    WORD bfReserved1;
    WORD bfReserved2;
    DWORD bfOffBits;
} BITMAPFILEHEADER, *PBITMAPFILEHEADER;
#pragma pack(pop)

// GetObjectA fills this for a bitmap made by CreateDIBSection when the size passed covers the
// whole structure. The BITMAP comes first, so a caller that asks only for sizeof(BITMAP) gets a
// valid prefix.
typedef struct tagDIBSECTION {
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;
    DWORD dsBitfields[3];
    HANDLE dshSection;
    DWORD dsOffset;
} DIBSECTION, *PDIBSECTION;

#define DIB_RGB_COLORS 0
#define DIB_PAL_COLORS 1

#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL
#define BS_HATCHED 2
#define BS_PATTERN 3

typedef struct tagLOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    // Pointer-width because its meaning depends on lbStyle: a hatch index for BS_HATCHED, but a
    // bitmap handle for BS_PATTERN.
    ULONG_PTR lbHatch;
} LOGBRUSH, *PLOGBRUSH, *LPLOGBRUSH;

#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6

typedef struct tagLOGPEN {
    UINT lopnStyle;
    // Only x holds the pen width; y is ignored.
    POINT lopnWidth;
    COLORREF lopnColor;
} LOGPEN, *PLOGPEN, *LPLOGPEN;

TV_BEGIN_DECLS
HGDIOBJ WINAPI GetStockObject(int object);
// Returns the object it replaces. Keep that handle and select it back before deleting the new
// object or the DC. For a region the result is a complexity code such as SIMPLEREGION, not a
// handle, and failure is HGDI_ERROR.
HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ object);
// Deselect a pen, brush, font or bitmap from its DC before deleting it.
BOOL WINAPI DeleteObject(HGDIOBJ object);
// Returns the number of bytes stored, or zero on failure. With a null buffer it returns the size
// needed.
int WINAPI GetObjectA(HGDIOBJ object, int size, LPVOID buffer);
DWORD WINAPI GetObjectType(HGDIOBJ object);
HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type);
TV_END_DECLS
#define GetObject GetObjectA

// ---- Device contexts ---------------------------------------------------------

typedef struct tagPAINTSTRUCT {
    HDC hdc;
    // Nonzero after BeginPaint means the background has not been erased, so the paint code has to
    // do it.
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
} PAINTSTRUCT, *PPAINTSTRUCT, *LPPAINTSTRUCT;

#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMCOLORS 24
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define SIZEPALETTE 104
#define RASTERCAPS 38
// A bit to test in the RASTERCAPS result of GetDeviceCaps. SIZEPALETTE is meaningful only when it
// is set.
#define RC_PALETTE 0x0100

#define TRANSPARENT 1
#define OPAQUE 2

#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
// After choosing this mode, call SetBrushOrgEx, or the brush pattern may be misaligned.
#define HALFTONE 4
#define STRETCH_ANDSCANS BLACKONWHITE
#define STRETCH_ORSCANS WHITEONBLACK
#define STRETCH_DELETESCANS COLORONCOLOR
#define STRETCH_HALFTONE HALFTONE

#define R2_BLACK 1
#define R2_NOT 6
// XOR undoes itself, so drawing the same shape a second time restores the pixels: 0x0F ^ 0xFF is
// 0xF0, and 0xF0 ^ 0xFF is 0x0F again.
#define R2_XORPEN 7
#define R2_COPYPEN 13
#define R2_WHITE 16

#define ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define RGN_ERROR ERROR

#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
// Order matters for this mode only: it keeps the part of the first region that lies outside the
// second.
#define RGN_DIFF 4
#define RGN_COPY 5

TV_BEGIN_DECLS
HDC WINAPI CreateCompatibleDC(HDC hdc);
// For DCs from CreateCompatibleDC. Those from GetDC or GetWindowDC go back through ReleaseDC, and
// those from BeginPaint through EndPaint.
BOOL WINAPI DeleteDC(HDC hdc);
int WINAPI SaveDC(HDC hdc);
// A positive savedDc is a level returned by SaveDC; a negative one counts back from the current
// state, so -1 undoes the latest save. Levels saved after the restored one are dropped too.
BOOL WINAPI RestoreDC(HDC hdc, int savedDc);
int WINAPI GetDeviceCaps(HDC hdc, int index);
BOOL WINAPI SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT previous);
BOOL WINAPI GetViewportOrgEx(HDC hdc, LPPOINT origin);
// Adds to the current origin where SetViewportOrgEx replaces it: with the origin at x = 10, a dx
// of 5 maps logical 0 to device 15.
BOOL WINAPI OffsetViewportOrgEx(HDC hdc, int dx, int dy, LPPOINT previous);
BOOL WINAPI SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT previous);
int WINAPI SetBkMode(HDC hdc, int mode);
int WINAPI GetBkMode(HDC hdc);
COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color);
COLORREF WINAPI GetBkColor(HDC hdc);
COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color);
COLORREF WINAPI GetTextColor(HDC hdc);
// Takes effect only while the stock DC_BRUSH is selected or used for drawing, which saves creating
// a brush per colour.
COLORREF WINAPI SetDCBrushColor(HDC hdc, COLORREF color);
COLORREF WINAPI SetDCPenColor(HDC hdc, COLORREF color);
int WINAPI SetROP2(HDC hdc, int mode);
int WINAPI GetROP2(HDC hdc);
int WINAPI SetStretchBltMode(HDC hdc, int mode);
int WINAPI GetStretchBltMode(HDC hdc);

// Works on a copy, so the caller still owns the region and must delete it. A null region removes
// the clipping.
int WINAPI SelectClipRgn(HDC hdc, HRGN region);
int WINAPI ExtSelectClipRgn(HDC hdc, HRGN region, int mode);
// Can only shrink the clip area. To widen it again, restore a saved DC state or select another
// clip region.
int WINAPI IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
int WINAPI ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom);
int WINAPI GetClipBox(HDC hdc, LPRECT rect);
// Returns 1 when a clip region was copied, 0 when the DC has none and -1 on error, not the region
// complexity codes. The region passed in must already exist.
int WINAPI GetClipRgn(HDC hdc, HRGN region);
BOOL WINAPI PtVisible(HDC hdc, int x, int y);
BOOL WINAPI RectVisible(HDC hdc, const RECT* rect);

// Window painting (client DCs clip to the update region, the window region
// and the client area; window DCs cover the non-client area too).
HDC WINAPI BeginPaint(HWND hwnd, LPPAINTSTRUCT paint);
// Each BeginPaint needs one matching EndPaint with the same structure, which also releases the DC.
BOOL WINAPI EndPaint(HWND hwnd, const PAINTSTRUCT* paint);
HDC WINAPI GetDC(HWND hwnd);
HDC WINAPI GetWindowDC(HWND hwnd);
int WINAPI ReleaseDC(HWND hwnd, HDC hdc);
HWND WINAPI WindowFromDC(HDC hdc);
BOOL WINAPI InvalidateRgn(HWND hwnd, HRGN region, BOOL erase);
BOOL WINAPI ValidateRgn(HWND hwnd, HRGN region);
// Call this before BeginPaint, which validates the update region and so leaves nothing to read.
int WINAPI GetUpdateRgn(HWND hwnd, HRGN region, BOOL erase);
BOOL WINAPI RedrawWindow(HWND hwnd, const RECT* update, HRGN region, UINT flags);
// On success the system owns the region: the caller must neither use nor delete it afterwards.
// Coordinates start at the window's upper-left corner, not the client area's. A null region
// removes the shape.
int WINAPI SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw);
int WINAPI GetWindowRgn(HWND hwnd, HRGN region);
TV_END_DECLS

#define RDW_INVALIDATE 0x0001
#define RDW_INTERNALPAINT 0x0002
#define RDW_ERASE 0x0004
#define RDW_VALIDATE 0x0008
#define RDW_NOINTERNALPAINT 0x0010
#define RDW_NOERASE 0x0020
#define RDW_NOCHILDREN 0x0040
#define RDW_ALLCHILDREN 0x0080
#define RDW_UPDATENOW 0x0100
#define RDW_ERASENOW 0x0200
#define RDW_FRAME 0x0400
#define RDW_NOFRAME 0x0800

// ---- Bitmaps -----------------------------------------------------------------

#define SRCCOPY 0x00CC0020
#define SRCPAINT 0x00EE0086
#define SRCAND 0x008800C6
#define SRCINVERT 0x00660046
#define SRCERASE 0x00440328
#define NOTSRCCOPY 0x00330008
#define NOTSRCERASE 0x001100A6
#define MERGECOPY 0x00C000CA
#define MERGEPAINT 0x00BB0226
#define PATCOPY 0x00F00021
#define PATPAINT 0x00FB0A09
#define PATINVERT 0x005A0049
#define DSTINVERT 0x00550009
#define BLACKNESS 0x00000042
#define WHITENESS 0x00FF0062

TV_BEGIN_DECLS
HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int width, int height);
// Rows in bits are padded to 2 bytes, unlike the 4 bytes of a DIB: a monochrome row of 17 pixels
// takes 4 bytes here, not 3.
HBITMAP WINAPI CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
// Stores a pointer to the pixels through bits. With a null section that memory belongs to the
// bitmap and goes away with DeleteObject, so it must not be freed separately.
HBITMAP WINAPI CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                                DWORD offset);
// With null bits it fills in the header of info instead of copying pixels, which lets a caller
// size its buffer first. The bitmap must not be selected into a DC during the call.
int WINAPI GetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info, UINT usage);
int WINAPI SetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info,
                     UINT usage);
UINT WINAPI GetDIBColorTable(HDC hdc, UINT start, UINT count, RGBQUAD* colors);
// Acts on the DIB section currently selected into the DC, so select the bitmap first.
UINT WINAPI SetDIBColorTable(HDC hdc, UINT start, UINT count, const RGBQUAD* colors);
// Drawing may be batched. Call this before touching the pixels of a DIB section directly, or
// pending drawing may land later.
BOOL WINAPI GdiFlush(void);

BOOL WINAPI BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop);
// Opposite signs for source and destination width or height mirror the image. The stretch mode is
// read from the destination DC.
BOOL WINAPI StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                       int sourceWidth, int sourceHeight, DWORD rop);
BOOL WINAPI TransparentBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                           int sourceWidth, int sourceHeight, UINT transparent);
// Takes no source DC, so only raster operations without a source fit, such as PATCOPY, PATINVERT,
// DSTINVERT, BLACKNESS and WHITENESS.
BOOL WINAPI PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop);
COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color);
COLORREF WINAPI GetPixel(HDC hdc, int x, int y);
TV_END_DECLS

// LoadImage and friends.
#define IMAGE_BITMAP 0
#define IMAGE_ICON 1
#define IMAGE_CURSOR 2
#define LR_DEFAULTCOLOR 0x0000
#define LR_MONOCHROME 0x0001
#define LR_LOADFROMFILE 0x0010
#define LR_LOADTRANSPARENT 0x0020
#define LR_DEFAULTSIZE 0x0040
#define LR_CREATEDIBSECTION 0x2000
#define LR_SHARED 0x8000

TV_BEGIN_DECLS
HANDLE WINAPI LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int width, int height, UINT flags);
HBITMAP WINAPI LoadBitmapA(HINSTANCE instance, LPCSTR name);
TV_END_DECLS
#define LoadImage LoadImageA
#define LoadBitmap LoadBitmapA

// ---- Brushes, pens and system colours ------------------------------------------

#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
#define COLOR_DESKTOP COLOR_BACKGROUND
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_3DFACE COLOR_BTNFACE
#define COLOR_BTNSHADOW 16
#define COLOR_3DSHADOW COLOR_BTNSHADOW
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT 20
#define COLOR_3DHIGHLIGHT COLOR_BTNHIGHLIGHT
#define COLOR_3DHILIGHT COLOR_BTNHIGHLIGHT
#define COLOR_3DDKSHADOW 21
#define COLOR_3DLIGHT 22
#define COLOR_INFOTEXT 23
#define COLOR_INFOBK 24
#define COLOR_HOTLIGHT 26
#define COLOR_GRADIENTACTIVECAPTION 27
#define COLOR_GRADIENTINACTIVECAPTION 28

TV_BEGIN_DECLS
HBRUSH WINAPI CreateSolidBrush(COLORREF color);
HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* brush);
HBRUSH WINAPI CreatePatternBrush(HBITMAP bitmap);
// A width of 0 gives a line one pixel wide. Dashed and dotted styles need a width of at most one
// pixel; wider pens come out solid.
HPEN WINAPI CreatePen(int style, int width, COLORREF color);
HPEN WINAPI CreatePenIndirect(const LOGPEN* pen);
DWORD WINAPI GetSysColor(int index);
// The brush belongs to the system and must not be deleted, unlike one from CreateSolidBrush.
HBRUSH WINAPI GetSysColorBrush(int index);
TV_END_DECLS

// ---- Drawing ---------------------------------------------------------------------

TV_BEGIN_DECLS
int WINAPI FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
int WINAPI FrameRect(HDC hdc, const RECT* rect, HBRUSH brush);
BOOL WINAPI InvertRect(HDC hdc, const RECT* rect);
// Draws with XOR, so a second call with the same rectangle removes the focus mark.
BOOL WINAPI DrawFocusRect(HDC hdc, const RECT* rect);
// Outlines with the current pen and fills with the current brush, leaving out the right and bottom
// edges: 0 to 10 covers pixels 0 to 9.
BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom);
BOOL WINAPI Ellipse(HDC hdc, int left, int top, int right, int bottom);
BOOL WINAPI RoundRect(HDC hdc, int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT previous);
// Stops short of the end point but moves the current position there: a line from (0, 0) to (5, 0)
// sets x from 0 to 4.
BOOL WINAPI LineTo(HDC hdc, int x, int y);
BOOL WINAPI GetCurrentPositionEx(HDC hdc, LPPOINT position);
BOOL WINAPI Polyline(HDC hdc, const POINT* points, int count);
BOOL WINAPI FillRgn(HDC hdc, HRGN region, HBRUSH brush);
BOOL WINAPI FrameRgn(HDC hdc, HRGN region, HBRUSH brush, int width, int height);
BOOL WINAPI PaintRgn(HDC hdc, HRGN region);
BOOL WINAPI InvertRgn(HDC hdc, HRGN region);
TV_END_DECLS

// ---- Palettes ----------------------------------------------------------------------

#define PC_RESERVED 0x01
#define PC_EXPLICIT 0x02
#define PC_NOCOLLAPSE 0x04

typedef struct tagPALETTEENTRY {
    // Red comes first here, the reverse of RGBQUAD, so palette entries cannot be copied straight
    // into a DIB colour table.
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
} PALETTEENTRY, *PPALETTEENTRY, *LPPALETTEENTRY;

typedef struct tagLOGPALETTE {
    WORD palVersion;
    WORD palNumEntries;
    // Stands for palNumEntries entries: a palette of 256 needs 4 + 256 * 4 = 1028 bytes.
    PALETTEENTRY palPalEntry[1];
} LOGPALETTE, *PLOGPALETTE, *LPLOGPALETTE;

TV_BEGIN_DECLS
HPALETTE WINAPI CreatePalette(const LOGPALETTE* palette);
HPALETTE WINAPI CreateHalftonePalette(HDC hdc);
// Palettes are selected with this call, not SelectObject. RealizePalette must follow before the
// colours take effect.
HPALETTE WINAPI SelectPalette(HDC hdc, HPALETTE palette, BOOL forceBackground);
UINT WINAPI RealizePalette(HDC hdc);
UINT WINAPI GetPaletteEntries(HPALETTE palette, UINT start, UINT count, LPPALETTEENTRY entries);
UINT WINAPI SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries);
TV_END_DECLS

// ---- Regions ------------------------------------------------------------------------

TV_BEGIN_DECLS
HRGN WINAPI CreateRectRgn(int left, int top, int right, int bottom);
HRGN WINAPI CreateRectRgnIndirect(const RECT* rect);
HRGN WINAPI CreateEllipticRgn(int left, int top, int right, int bottom);
HRGN WINAPI CreateEllipticRgnIndirect(const RECT* rect);
HRGN WINAPI CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
// The destination must already be a valid region, since its contents are replaced rather than a
// new handle made. It may also be one of the sources. RGN_COPY ignores source2.
int WINAPI CombineRgn(HRGN dest, HRGN source1, HRGN source2, int mode);
int WINAPI OffsetRgn(HRGN region, int dx, int dy);
BOOL WINAPI PtInRegion(HRGN region, int x, int y);
BOOL WINAPI RectInRegion(HRGN region, const RECT* rect);
int WINAPI GetRgnBox(HRGN region, LPRECT rect);
BOOL WINAPI EqualRgn(HRGN region1, HRGN region2);
BOOL WINAPI SetRectRgn(HRGN region, int left, int top, int right, int bottom);
TV_END_DECLS

// ---- Fonts and text --------------------------------------------------------------------

#define LF_FACESIZE 32

#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_EXTRALIGHT 200
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_REGULAR 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_DEMIBOLD 600
#define FW_BOLD 700
#define FW_EXTRABOLD 800
#define FW_HEAVY 900

#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define OEM_CHARSET 255
#define OUT_DEFAULT_PRECIS 0
#define OUT_TT_PRECIS 4
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define DRAFT_QUALITY 1
#define PROOF_QUALITY 2
#define NONANTIALIASED_QUALITY 3
#define ANTIALIASED_QUALITY 4
#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30

typedef struct tagLOGFONTA {
    // A negative value asks for a character height, a positive one for a cell height that includes
    // internal leading. For 12 points at 96 dpi, 12 * 96 / 72 gives 16, passed as -16.
    LONG lfHeight;
    LONG lfWidth;
    // In tenths of a degree, so 900 turns the text line by 90 degrees.
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    // Includes the terminating null, so a name can have at most 31 characters.
    CHAR lfFaceName[LF_FACESIZE];
} LOGFONTA, LOGFONT, *PLOGFONTA, *LPLOGFONTA, *PLOGFONT, *LPLOGFONT;

typedef struct tagTEXTMETRICA {
    // The sum of tmAscent and tmDescent. Add tmExternalLeading for the distance between lines, as
    // it is not included here.
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
} TEXTMETRICA, TEXTMETRIC, *PTEXTMETRICA, *LPTEXTMETRICA, *PTEXTMETRIC, *LPTEXTMETRIC;

#define TA_NOUPDATECP 0
#define TA_UPDATECP 1
#define TA_LEFT 0
#define TA_RIGHT 2
// Contains the TA_RIGHT bit, as TA_BASELINE contains TA_BOTTOM. Compare under a mask, (align &
// TA_CENTER) == TA_CENTER, since a plain bit test would take right alignment for centred.
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24

#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004

#define DT_TOP 0x00000000
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
// Works only together with DT_SINGLELINE, as does DT_BOTTOM.
#define DT_VCENTER 0x00000004
#define DT_BOTTOM 0x00000008
#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_EXPANDTABS 0x00000040
#define DT_NOCLIP 0x00000100
// Measures instead of drawing: the rectangle is adjusted to fit the text, so pass a copy if the
// original is still needed.
#define DT_CALCRECT 0x00000400
// Without this flag an ampersand is consumed and underlines the next character, so text from users
// or files would lose it.
#define DT_NOPREFIX 0x00000800
#define DT_END_ELLIPSIS 0x00008000

TV_BEGIN_DECLS
HFONT WINAPI CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                         DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                         DWORD quality, DWORD pitchAndFamily, LPCSTR faceName);
HFONT WINAPI CreateFontIndirectA(const LOGFONTA* font);
int WINAPI AddFontResourceA(LPCSTR fileName);
BOOL WINAPI RemoveFontResourceA(LPCSTR fileName);
BOOL WINAPI TextOutA(HDC hdc, int x, int y, LPCSTR text, int length);
BOOL WINAPI ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT length,
                        const INT* dx);
// A length of -1 means the text is null-terminated. The result is the text height.
int WINAPI DrawTextA(HDC hdc, LPCSTR text, int length, LPRECT rect, UINT format);
BOOL WINAPI GetTextExtentPoint32A(HDC hdc, LPCSTR text, int length, LPSIZE size);
BOOL WINAPI GetTextMetricsA(HDC hdc, LPTEXTMETRICA metrics);
int WINAPI GetTextFaceA(HDC hdc, int size, LPSTR face);
UINT WINAPI SetTextAlign(HDC hdc, UINT align);
UINT WINAPI GetTextAlign(HDC hdc);
TV_END_DECLS
#define CreateFont CreateFontA
#define CreateFontIndirect CreateFontIndirectA
#define AddFontResource AddFontResourceA
#define RemoveFontResource RemoveFontResourceA
#define TextOut TextOutA
#define ExtTextOut ExtTextOutA
#define DrawText DrawTextA
#define GetTextExtentPoint32 GetTextExtentPoint32A
#define GetTextExtentPoint GetTextExtentPoint32A
#define GetTextMetrics GetTextMetricsA
#define GetTextFace GetTextFaceA

// ---- Icons, cursors and window flashing ----------------------------------------------------

#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_IBEAM MAKEINTRESOURCE(32513)
#define IDC_WAIT MAKEINTRESOURCE(32514)
#define IDC_CROSS MAKEINTRESOURCE(32515)
#define IDC_UPARROW MAKEINTRESOURCE(32516)
#define IDC_SIZENWSE MAKEINTRESOURCE(32642)
#define IDC_SIZENESW MAKEINTRESOURCE(32643)
#define IDC_SIZEWE MAKEINTRESOURCE(32644)
#define IDC_SIZENS MAKEINTRESOURCE(32645)
#define IDC_SIZEALL MAKEINTRESOURCE(32646)
#define IDC_NO MAKEINTRESOURCE(32648)
#define IDC_HAND MAKEINTRESOURCE(32649)
#define IDC_APPSTARTING MAKEINTRESOURCE(32650)
#define IDC_HELP MAKEINTRESOURCE(32651)

#define IDI_APPLICATION MAKEINTRESOURCE(32512)
#define IDI_HAND MAKEINTRESOURCE(32513)
#define IDI_QUESTION MAKEINTRESOURCE(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCE(32515)
#define IDI_ASTERISK MAKEINTRESOURCE(32516)
#define IDI_WINLOGO MAKEINTRESOURCE(32517)
#define IDI_WARNING IDI_EXCLAMATION
#define IDI_ERROR IDI_HAND
#define IDI_INFORMATION IDI_ASTERISK

#define DI_MASK 0x0001
#define DI_IMAGE 0x0002
#define DI_NORMAL 0x0003
#define DI_DEFAULTSIZE 0x0008

typedef struct _ICONINFO {
    BOOL fIcon;
    DWORD xHotspot;
    DWORD yHotspot;
    // For a monochrome icon, where hbmColor is null, this holds both masks stacked, AND above XOR,
    // so its height is twice that of the icon.
    HBITMAP hbmMask;
    HBITMAP hbmColor;
} ICONINFO, *PICONINFO;

#define FLASHW_STOP 0
#define FLASHW_CAPTION 0x00000001
#define FLASHW_TRAY 0x00000002
#define FLASHW_ALL (FLASHW_CAPTION | FLASHW_TRAY)
#define FLASHW_TIMER 0x00000004
// Includes the FLASHW_TIMER bit: 0x0C & 0x04 is nonzero, so test for this value before the plain
// timer flag.
#define FLASHW_TIMERNOFG 0x0000000C

typedef struct {
    // Must be set to sizeof(FLASHWINFO) before calling FlashWindowEx.
    UINT cbSize;
    HWND hwnd;
    DWORD dwFlags;
    UINT uCount;
    DWORD dwTimeout;
} FLASHWINFO, *PFLASHWINFO;

TV_BEGIN_DECLS
HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name);
HCURSOR WINAPI SetCursor(HCURSOR cursor);
HCURSOR WINAPI GetCursor(void);
HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name);
HICON WINAPI CreateIconIndirect(PICONINFO info);
BOOL WINAPI DestroyIcon(HICON icon);
BOOL WINAPI DestroyCursor(HCURSOR cursor);
// Creates new mask and colour bitmaps for the caller, who must delete both with DeleteObject or
// leak them on each call.
BOOL WINAPI GetIconInfo(HICON icon, PICONINFO info);
BOOL WINAPI DrawIcon(HDC hdc, int x, int y, HICON icon);
BOOL WINAPI DrawIconEx(HDC hdc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH flickerFree,
                       UINT flags);
BOOL WINAPI FlashWindow(HWND hwnd, BOOL invert);
BOOL WINAPI FlashWindowEx(PFLASHWINFO info);
TV_END_DECLS
#define LoadCursor LoadCursorA
#define LoadIcon LoadIconA
