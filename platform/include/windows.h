/*
 * windows.h - the Windows USER, GDI and KERNEL subset of the native build.
 *
 * Declarations for the layer in platform/ (libwinplat): the types, constants
 * and calls that Tumbo and its tests use, with the values the real system
 * gives them, so the same source builds here and against the system's own
 * header. Compiles as C and as C++. Only the native build sees this file.
 */
#ifndef TUMBO_PLATFORM_WINDOWS_H
#define TUMBO_PLATFORM_WINDOWS_H

#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- calling conventions: nothing natively ---- */
#define WINAPI
#define CALLBACK
#define APIENTRY
#define WINAPIV
#define PASCAL
#define FAR
#define NEAR
#define CONST const
#define VOID void

/* ---- basic types (LLP64 sizes: LONG and DWORD are 32 bits) ---- */
typedef int BOOL;
/* Unsigned, so a byte widens without a sign: 0xFF becomes 255 and not -1, which the masking macros
   below and pixel arithmetic rely on. */
typedef unsigned char BYTE;
typedef unsigned short WORD;
/* Built on uint32_t and not on unsigned long, which is 64 bits on most 64-bit Unix hosts. With the
   wider type the bitmap headers below would no longer match the bytes of a file or resource. */
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int INT;
typedef unsigned int UINT;
typedef short SHORT;
typedef unsigned short USHORT;
typedef char CHAR;
typedef unsigned char UCHAR;
/* Sixteen bits, one UTF-16 unit, whatever the size of the host's wchar_t. An L"..." literal is
   made of wchar_t, so it does not convert to LPCWSTR here without a conversion of its text. */
typedef unsigned short WCHAR;
typedef float FLOAT;
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef uintptr_t DWORD_PTR;
typedef ULONG_PTR SIZE_T;
typedef LONG_PTR SSIZE_T;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
/* As wide as a pointer, because messages carry addresses as well as numbers. Storing one of these
   in a UINT or DWORD on a 64-bit host cuts the upper half off. */
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef DWORD COLORREF;
typedef WORD ATOM;
/* An int, unrelated to the pointer-like HANDLE: files from OpenFile and the _l calls cannot be
   handed to ReadFile or CloseHandle, nor the other way round. */
typedef int HFILE;

typedef BOOL *PBOOL, *LPBOOL;
typedef BYTE *PBYTE, *LPBYTE;
typedef WORD *PWORD, *LPWORD;
typedef DWORD *PDWORD, *LPDWORD;
typedef LONG *PLONG, *LPLONG;
typedef INT *PINT, *LPINT;
typedef UINT *PUINT;
typedef void *PVOID, *LPVOID;
typedef const void *LPCVOID;
typedef CHAR *PSTR, *LPSTR;
typedef const CHAR *PCSTR, *LPCSTR;
typedef WCHAR *LPWSTR;
typedef const WCHAR *LPCWSTR;
typedef COLORREF *LPCOLORREF;

/* A plain void pointer, so the compiler does not tell a HANDLE from an HGLOBAL or HLOCAL. Passing
   one kind to a call for another compiles without a word. */
typedef void *HANDLE;
typedef HANDLE *PHANDLE, *LPHANDLE;
/* Also void, so that bitmaps, brushes, pens, fonts and regions all convert to it implicitly. In
   C++ the way back, such as keeping the result of SelectObject as an HBITMAP, needs a cast. */
typedef void *HGDIOBJ;
typedef HANDLE HGLOBAL;
typedef HANDLE HLOCAL;

/* Each name gets a struct of its own and the handle is a pointer to it, so passing an HDC where an
   HWND is wanted is a compile error in C++. The struct is there for the type alone; a handle is
   not to be read through it. */
#define TUMBO_DECLARE_HANDLE(name) \
    struct name##__ { int unused; }; \
    typedef struct name##__ *name
TUMBO_DECLARE_HANDLE(HWND);
TUMBO_DECLARE_HANDLE(HDC);
TUMBO_DECLARE_HANDLE(HBITMAP);
TUMBO_DECLARE_HANDLE(HBRUSH);
TUMBO_DECLARE_HANDLE(HPEN);
TUMBO_DECLARE_HANDLE(HFONT);
TUMBO_DECLARE_HANDLE(HRGN);
TUMBO_DECLARE_HANDLE(HPALETTE);
TUMBO_DECLARE_HANDLE(HICON);
TUMBO_DECLARE_HANDLE(HMENU);
TUMBO_DECLARE_HANDLE(HINSTANCE);
TUMBO_DECLARE_HANDLE(HRSRC);
#undef TUMBO_DECLARE_HANDLE
/* The same type as HICON, so C++ overloads cannot tell the two apart and an icon passed as a
   cursor compiles. */
typedef HICON HCURSOR;
typedef HINSTANCE HMODULE;

/* A placeholder signature. The pointer has to be cast to the function's real type before the call,
   since calling through a wrong type is undefined. */
typedef INT_PTR (WINAPI *FARPROC)(void);
typedef LRESULT (CALLBACK *WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef void (CALLBACK *TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);

#ifndef TRUE
/* BOOL is an int and a call may report success with another non-zero value, so test results
   against zero and not for equality with TRUE. */
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
/* Counts the terminating NUL, so a buffer of this size holds a path of at most 259 characters. */
#define MAX_PATH 260
/* The cast goes through LONG_PTR so that -1 fills the whole pointer. CreateFileA and
   FindFirstFileA report failure with this value by the Windows convention, and a test for null
   would miss it. */
#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR)-1)
/* Adds no L prefix, so the literal stays narrow and suits the calls ending in A, not those ending
   in W. */
#define TEXT(quote) quote

/* ---- helper macros ---- */
#define MAKEWORD(a, b) ((WORD)(((BYTE)((DWORD_PTR)(a) & 0xff)) | ((WORD)((BYTE)((DWORD_PTR)(b) & 0xff))) << 8))
/* The low half comes first. Both halves are masked to 16 bits, or a negative low half would
   overwrite the high one: MAKELONG(-1, 2) is 0x0002FFFF. */
#define MAKELONG(a, b) ((LONG)(((WORD)((DWORD_PTR)(a) & 0xffff)) | ((DWORD)((WORD)((DWORD_PTR)(b) & 0xffff))) << 16))
#define LOWORD(l) ((WORD)((DWORD_PTR)(l) & 0xffff))
/* Shifts and then cuts to 16 bits, so anything above bit 31 of a pointer-wide value is dropped:
   0x12345678 gives 0x1234. */
#define HIWORD(l) ((WORD)((DWORD_PTR)(l) >> 16))
#define LOBYTE(w) ((BYTE)((DWORD_PTR)(w) & 0xff))
#define HIBYTE(w) ((BYTE)((DWORD_PTR)(w) >> 8))
/* The step through DWORD stops the sign of MAKELONG from spreading on a 64-bit host: MAKELPARAM(0,
   0x8000) is 0x80000000, not 0xFFFFFFFF80000000. */
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define MAKELRESULT(l, h) ((LRESULT)(DWORD)MAKELONG(l, h))
/* Goes through short to keep the sign, as a captured mouse can be left of or above the client
   area. For x = -5 the low word is 0xFFFB: this gives -5, where LOWORD alone gives 65531. */
#define GET_X_LPARAM(lp) ((int)(short)LOWORD(lp))
#define GET_Y_LPARAM(lp) ((int)(short)HIWORD(lp))
/* Red is in the lowest byte: RGB(1, 2, 3) is 0x00030201. Each part is cut to a byte, so 256 wraps
   to 0 instead of spilling into its neighbour; clamp sums before calling this. */
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(rgb) (LOBYTE(rgb))
#define GetGValue(rgb) (LOBYTE(((WORD)(rgb)) >> 8))
#define GetBValue(rgb) (LOBYTE((rgb) >> 16))
/* True when no bit above the low sixteen is set, which includes a null pointer. Ask this before
   reading a resource name as a string, for a number in a pointer's clothes is no address. */
#define IS_INTRESOURCE(r) ((((ULONG_PTR)(r)) >> 16) == 0)
/* Puts a number in a pointer without pointing at anything, so the result must not be dereferenced.
   The number is cut to 16 bits: 65538 becomes 2. */
#define MAKEINTRESOURCEA(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
#define MAKEINTRESOURCE MAKEINTRESOURCEA
#define MAKEINTATOM(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
#define UNREFERENCED_PARAMETER(p) ((void)(p))
#define ZeroMemory(destination, length) memset((destination), 0, (length))
/* The length comes before the fill here, the reverse of memset, so the macro swaps them. Changing
   a call between the two by name alone would swap count and value. */
#define FillMemory(destination, length, fill) memset((destination), (fill), (length))
/* This is memcpy, so the two blocks must not overlap; shifting data within one buffer needs
   MoveMemory. */
#define CopyMemory(destination, source, length) memcpy((destination), (source), (length))
#define MoveMemory(destination, source, length) memmove((destination), (source), (length))

/* ---- records ---- */
typedef struct tagRECT {
    /* The right and bottom edges lie outside the rectangle, so width is right - left: 10 to 30 is
       20 columns, 10 through 29. Rectangles that share an edge then meet without overlapping. */
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
} RECT, *PRECT, *LPRECT;
typedef const RECT *LPCRECT;

typedef struct tagPOINT {
    LONG x;
    LONG y;
} POINT, *PPOINT, *LPPOINT;

typedef struct tagSIZE {
    LONG cx;
    LONG cy;
} SIZE, *PSIZE, *LPSIZE;

typedef struct tagMSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
} MSG, *PMSG, *LPMSG;

typedef struct tagWNDCLASSA {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    /* Either a brush handle or a COLOR_ number plus one, cast. The one is added because
       COLOR_SCROLLBAR is 0 and would look like no brush: COLOR_WINDOW, 5, is given as (HBRUSH)6. */
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
} WNDCLASSA, *PWNDCLASSA, *LPWNDCLASSA;

typedef struct tagWNDCLASSEXA {
    /* The caller sets this to sizeof(WNDCLASSEXA) before registering; it tells this record from
       other layouts, so a zeroed record is not ready for use. */
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
    HICON hIconSm;
} WNDCLASSEXA, *PWNDCLASSEXA, *LPWNDCLASSEXA;

typedef struct tagCREATESTRUCTA {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    /* The fields run in the reverse order of CreateWindowExA's arguments: height before width and
       y before x. Filling the record by position in the usual order would swap them. */
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
} CREATESTRUCTA, *LPCREATESTRUCTA;

typedef struct tagPAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
} PAINTSTRUCT, *PPAINTSTRUCT, *LPPAINTSTRUCT;

typedef struct tagBITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
} BITMAP, *PBITMAP, *LPBITMAP;

/* The bitmap records of a resource or file are packed to 2 bytes. */
#pragma pack(push, 2)
typedef struct tagBITMAPFILEHEADER {
    /* Two bytes followed at once by a four-byte field. With natural alignment two bytes of padding
       would go between them and the header would be 16 bytes instead of the 14 in a file, shifting
       every later field. */
    WORD bfType;
    DWORD bfSize;
    WORD bfReserved1;
    WORD bfReserved2;
    DWORD bfOffBits;
} BITMAPFILEHEADER, *PBITMAPFILEHEADER, *LPBITMAPFILEHEADER;
#pragma pack(pop)

typedef struct tagBITMAPINFOHEADER {
    /* The header's own size, 40 here and 12 for BITMAPCOREHEADER. Read this first to learn which
       of the two layouts follows. */
    DWORD biSize;
    LONG biWidth;
    /* Positive means the rows are stored from the bottom up, negative from the top down. Take the
       absolute value for a row count, and the sign to find where row 0 lies. */
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    /* May be 0 for BI_RGB, where the size follows from the rest. Rows are padded to 4 bytes: 3
       pixels of 24 bits are 72 bits, and (72 + 31) / 32 * 4 is 12 bytes a row, not 9. */
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    /* Zero does not mean an empty colour table: at 8 bits a pixel or fewer it means the full one,
       1 << biBitCount entries, so 256 at 8 bits. Finding the pixels behind the header depends on
       this. */
    DWORD biClrUsed;
    DWORD biClrImportant;
} BITMAPINFOHEADER, *PBITMAPINFOHEADER, *LPBITMAPINFOHEADER;

typedef struct tagBITMAPCOREHEADER {
    DWORD bcSize;
    /* Unsigned and 16 bits, so this older header cannot mark a top-down picture with a negative
       height. Its colour table also has entries of three bytes, not RGBQUADs. */
    WORD bcWidth;
    WORD bcHeight;
    WORD bcPlanes;
    WORD bcBitCount;
} BITMAPCOREHEADER, *PBITMAPCOREHEADER, *LPBITMAPCOREHEADER;

typedef struct tagRGBQUAD {
    /* Blue comes first, the opposite of COLORREF. The colour RGB(1, 2, 3) is stored as the bytes
       3, 2, 1, 0, so copying a COLORREF over this record swaps red and blue. */
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
} RGBQUAD, *LPRGBQUAD;

typedef struct tagBITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    /* Stands for a table of whatever length the header calls for. Allocate the header plus the
       entries: with 256 colours that is 40 + 256 * 4 = 1064 bytes, while sizeof(BITMAPINFO) has
       room for one. */
    RGBQUAD bmiColors[1];
} BITMAPINFO, *PBITMAPINFO, *LPBITMAPINFO;

typedef struct tagDIBSECTION {
    /* Kept as the first member, so the start of this record can be read as a plain BITMAP. */
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;
    DWORD dsBitfields[3];
    HANDLE dshSection;
    DWORD dsOffset;
} DIBSECTION, *PDIBSECTION, *LPDIBSECTION;

#define LF_FACESIZE 32
typedef struct tagLOGFONTA {
    /* facetable.cpp's FindFont compares this with a baked height exactly, sign included, so 13 and
       -13 are different requests. Zero is looked up as 16. With no exact match a font of the same
       family is used at its own size. */
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    /* FaceKeyOf splits weights at 600: FW_SEMIBOLD and above take the bold face, FW_MEDIUM (500)
       and below the regular one. Weights in between give no further faces. */
    LONG lfWeight;
    /* Any non-zero value adds 2 to the face key and bold adds 1, so bold italic in FAMILY_SERIF is
       1 * 4 + 1 + 2 = 7. */
    BYTE lfItalic;
    /* Not part of the face key. ResolveFont copies this and lfStrikeOut into the FontSize after
       the face is found, so an underlined font shares its glyphs with the plain one. */
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    /* FamilyOf compares this without regard to case and needs the NUL, which leaves 31 characters
       for the name. A name in none of its lists falls to FAMILY_SANS, so a misspelt face does not
       fail but draws in another. */
    CHAR lfFaceName[LF_FACESIZE];
} LOGFONTA, *PLOGFONTA, *LPLOGFONTA;

typedef struct tagLOGFONTW {
    LONG lfHeight;
    LONG lfWidth;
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
    /* Up to this field the record matches LOGFONTA, but the name takes 64 bytes instead of 32, so
       the sizes are 92 and 60 and one cannot be cast to the other. FaceKeyOf takes the narrow
       record. */
    WCHAR lfFaceName[LF_FACESIZE];
} LOGFONTW, *PLOGFONTW, *LPLOGFONTW;

typedef struct tagTEXTMETRICA {
    /* Ascent plus descent. Internal leading is part of this height and external leading is not:
       lines are tmHeight + tmExternalLeading apart, and a cell of 16 with 3 of internal leading
       has an em of 13. */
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
    /* On Windows the lowest bit here is set for a font of variable pitch, the reverse of what a
       comparison with FIXED_PITCH suggests. */
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
} TEXTMETRICA, *PTEXTMETRICA, *LPTEXTMETRICA;

typedef struct tagTEXTMETRICW {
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
    WCHAR tmFirstChar;
    /* Sixteen bits, unlike the byte in TEXTMETRICA, so that a value such as FontSize's default
       lastUnicode, 0xFFFF, fits. */
    WCHAR tmLastChar;
    WCHAR tmDefaultChar;
    WCHAR tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
} TEXTMETRICW, *PTEXTMETRICW, *LPTEXTMETRICW;

typedef struct tagXFORM {
    /* A point goes to x * eM11 + y * eM21 + eDx and x * eM12 + y * eM22 + eDy. With eM11 = 2, eM21
       = 0 and eDx = 5, x = 3 lands at 11. Note that eM21, not eM12, feeds y into x. */
    float eM11, eM12, eM21, eM22, eDx, eDy;
} XFORM, *LPXFORM;

typedef struct _RGNDATAHEADER {
    DWORD dwSize;
    DWORD iType;
    DWORD nCount;
    DWORD nRgnSize;
    RECT rcBound;
} RGNDATAHEADER;

typedef struct _RGNDATA {
    RGNDATAHEADER rdh;
    /* The first byte of nCount RECTs of 16 bytes each. Three rectangles take 48 bytes behind a
       header of 32, so the block is 80 bytes, more than sizeof(RGNDATA). */
    char Buffer[1];
} RGNDATA, *LPRGNDATA;

typedef struct tagLOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    ULONG_PTR lbHatch;
} LOGBRUSH, *PLOGBRUSH, *LPLOGBRUSH;

/* Much shorter than MAX_PATH: OFSTRUCT has room for 127 characters and the NUL, so a path good for
   CreateFileA may be too long for this record. */
#define OFS_MAXPATHNAME 128
typedef struct _OFSTRUCT {
    BYTE cBytes;
    BYTE fFixedDisk;
    WORD nErrCode;
    WORD Reserved1;
    WORD Reserved2;
    CHAR szPathName[OFS_MAXPATHNAME];
} OFSTRUCT, *POFSTRUCT, *LPOFSTRUCT;

typedef struct _FILETIME {
    /* Two halves aligned to 4 bytes, so do not cast a FILETIME pointer to a 64-bit one. Combine
       them as (ULONGLONG)high << 32 | low, widening before the shift. */
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
} FILETIME, *PFILETIME, *LPFILETIME;

typedef struct _WIN32_FIND_DATAA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    /* The high half stands before the low one. A file of 5 GiB has 1 here and 0x40000000 in
       nFileSizeLow; reading the low half alone would call it 1 GiB. */
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    CHAR cFileName[MAX_PATH];
    CHAR cAlternateFileName[14];
} WIN32_FIND_DATAA, *PWIN32_FIND_DATAA, *LPWIN32_FIND_DATAA;

typedef struct _SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
} SECURITY_ATTRIBUTES, *PSECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;

/* An incomplete type: code can pass a null pointer for it but cannot make a record, so reads and
   writes are asked for without one. */
typedef struct _OVERLAPPED OVERLAPPED, *LPOVERLAPPED;

/* ---- window messages ---- */
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SHOWWINDOW 0x0018
#define WM_SETCURSOR 0x0020
#define WM_GETMINMAXINFO 0x0024
#define WM_WINDOWPOSCHANGING 0x0046
#define WM_WINDOWPOSCHANGED 0x0047
/* Sent before WM_CREATE although its number is higher. The numbers say nothing of the order in
   which messages arrive. */
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
/* A timer has at most one of these pending, so several periods elapsed at once still give one
   message. Code that measures time should read the clock and not count ticks. */
#define WM_TIMER 0x0113
#define WM_INITMENU 0x0116
#define WM_INITMENUPOPUP 0x0117
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
/* The new DPI is in both words of wParam, so 144 arrives as 0x00900090 and either LOWORD or HIWORD
   will do; the whole value is not the DPI. */
#define WM_DPICHANGED 0x02E0
#define WM_USER 0x0400
#define WM_APP 0x8000

/* WM_SIZE kinds */
#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2

/* PeekMessage */
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002

/* ---- window styles ---- */
#define WS_OVERLAPPED 0x00000000L
/* Where long is 64 bits this is a positive number, while a LONG style with the bit set is
   negative. Mask with it and test for non-zero; comparing a signed style with it directly fails. */
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
/* Two bits, WS_BORDER and WS_DLGFRAME together. A window with a border alone also gives a non-zero
   style & WS_CAPTION, so compare the masked value with WS_CAPTION itself. */
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
/* The same bit as WS_GROUP, and WS_MAXIMIZEBOX the same as WS_TABSTOP. Whether the window is a
   child or has a frame decides the reading, so check that before testing either. */
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_TILED WS_OVERLAPPED
#define WS_ICONIC WS_MINIMIZE
#define WS_SIZEBOX WS_THICKFRAME
#define WS_OVERLAPPEDWINDOW (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_POPUPWINDOW (WS_POPUP | WS_BORDER | WS_SYSMENU)
#define WS_TILEDWINDOW WS_OVERLAPPEDWINDOW
#define WS_EX_TOPMOST 0x00000008L
#define WS_EX_TOOLWINDOW 0x00000080L
#define WS_EX_CLIENTEDGE 0x00000200L
#define WS_EX_APPWINDOW 0x00040000L
#define WS_EX_LAYOUTRTL 0x00400000L
#define CW_USEDEFAULT ((int)0x80000000)

/* class styles */
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
/* Without this style the second press of a double click arrives as another WM_LBUTTONDOWN and
   WM_LBUTTONDBLCLK does not come. */
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020
#define CS_CLASSDC 0x0040
#define CS_PARENTDC 0x0080
#define CS_NOCLOSE 0x0200
#define CS_SAVEBITS 0x0800

/* window longs */
#define GWL_WNDPROC (-4)
/* The named slots are negative because indexes from 0 up are byte offsets into the cbWndExtra
   bytes of the window. */
#define GWL_HINSTANCE (-6)
#define GWL_HWNDPARENT (-8)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWL_USERDATA (-21)
#define GWL_ID (-12)
#define GWLP_WNDPROC (-4)
#define GWLP_HINSTANCE (-6)
#define GWLP_HWNDPARENT (-8)
#define GWLP_USERDATA (-21)
#define GWLP_ID (-12)

/* ShowWindow */
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9
#define SW_SHOWDEFAULT 10
#define SW_FORCEMINIMIZE 11

/* SetWindowPos */
#define SWP_NOSIZE 0x0001
/* The flags say what to leave alone. Leave this out with x and y given as 0 and the window moves
   to the origin; SWP_NOSIZE guards the size in the same way. */
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_FRAMECHANGED 0x0020
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
#define HWND_TOP ((HWND)0)
#define HWND_BOTTOM ((HWND)1)
/* A marker for the insertAfter argument, not a window: the four values share the handle type but
   lead to no record. HWND_TOP equals null, so leaving the argument null raises the window unless
   SWP_NOZORDER is given. */
#define HWND_TOPMOST ((HWND)-1)
#define HWND_NOTOPMOST ((HWND)-2)
#define HWND_DESKTOP ((HWND)0)

/* system colours, for class brushes given as COLOR_x + 1 */
#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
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
#define COLOR_BTNSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_3DFACE COLOR_BTNFACE

/* GetSystemMetrics */
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXFRAME 32
#define SM_CYFRAME 33
#define SM_CYMENU 15
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CXSIZEFRAME SM_CXFRAME
#define SM_CYSIZEFRAME SM_CYFRAME

/* cursors and icons */
#define IDC_ARROW MAKEINTRESOURCEA(32512)
#define IDC_IBEAM MAKEINTRESOURCEA(32513)
#define IDC_WAIT MAKEINTRESOURCEA(32514)
#define IDC_CROSS MAKEINTRESOURCEA(32515)
#define IDC_UPARROW MAKEINTRESOURCEA(32516)
#define IDC_SIZEALL MAKEINTRESOURCEA(32646)
#define IDC_NO MAKEINTRESOURCEA(32648)
#define IDC_HAND MAKEINTRESOURCEA(32649)
#define IDC_APPSTARTING MAKEINTRESOURCEA(32650)
/* The same number as IDC_ARROW. Icons and cursors are numbered apart, and the choice of LoadIconA
   or LoadCursorA decides which is meant. */
#define IDI_APPLICATION MAKEINTRESOURCEA(32512)
#define IDI_HAND MAKEINTRESOURCEA(32513)
#define IDI_QUESTION MAKEINTRESOURCEA(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCEA(32515)
#define IDI_ASTERISK MAKEINTRESOURCEA(32516)
#define IDI_WINLOGO MAKEINTRESOURCEA(32517)
#define IDI_WARNING IDI_EXCLAMATION
#define IDI_ERROR IDI_HAND
#define IDI_INFORMATION IDI_ASTERISK

/* message boxes */
#define MB_OK 0x00000000L
#define MB_OKCANCEL 0x00000001L
#define MB_ABORTRETRYIGNORE 0x00000002L
#define MB_YESNOCANCEL 0x00000003L
#define MB_YESNO 0x00000004L
#define MB_RETRYCANCEL 0x00000005L
#define MB_ICONHAND 0x00000010L
#define MB_ICONQUESTION 0x00000020L
#define MB_ICONEXCLAMATION 0x00000030L
#define MB_ICONASTERISK 0x00000040L
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONINFORMATION MB_ICONASTERISK
/* The icons are values in a four-bit field, not flags: MB_ICONEXCLAMATION, 0x30, contains the bits
   of both MB_ICONHAND and MB_ICONQUESTION. Mask with this and compare the result. */
#define MB_ICONMASK 0x000000F0L
#define MB_DEFBUTTON1 0x00000000L
#define MB_DEFBUTTON2 0x00000100L
#define MB_APPLMODAL 0x00000000L
#define MB_SYSTEMMODAL 0x00001000L
#define MB_TASKMODAL 0x00002000L
#define MB_SETFOREGROUND 0x00010000L
#define MB_TOPMOST 0x00040000L
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

/* ---- GDI ---- */
#define SRCCOPY ((DWORD)0x00CC0020)
#define SRCPAINT ((DWORD)0x00EE0086)
/* Bits 16 to 23 are the truth table of the operation, with pattern 0xF0, source 0xCC and
   destination 0xAA. Here 0xCC & 0xAA is 0x88; SRCPAINT is 0xCC | 0xAA = 0xEE and SRCINVERT 0xCC ^
   0xAA = 0x66. */
#define SRCAND ((DWORD)0x008800C6)
#define SRCINVERT ((DWORD)0x00660046)
#define SRCERASE ((DWORD)0x00440328)
#define NOTSRCCOPY ((DWORD)0x00330008)
#define NOTSRCERASE ((DWORD)0x001100A6)
#define MERGECOPY ((DWORD)0x00C000CA)
#define MERGEPAINT ((DWORD)0x00BB0226)
/* Its table is 0xF0, the pattern alone, so no source context is needed. The same holds for
   PATINVERT (0xF0 ^ 0xAA = 0x5A), DSTINVERT, BLACKNESS and WHITENESS, which are therefore fit for
   PatBlt. */
#define PATCOPY ((DWORD)0x00F00021)
#define PATPAINT ((DWORD)0x00FB0A09)
#define PATINVERT ((DWORD)0x005A0049)
#define DSTINVERT ((DWORD)0x00550009)
#define BLACKNESS ((DWORD)0x00000042)
#define WHITENESS ((DWORD)0x00FF0062)

/* stretch modes */
#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define HALFTONE 4
#define STRETCH_ANDSCANS BLACKONWHITE
#define STRETCH_ORSCANS WHITEONBLACK
#define STRETCH_DELETESCANS COLORONCOLOR
#define STRETCH_HALFTONE HALFTONE

/* background modes */
#define TRANSPARENT 1
#define OPAQUE 2

/* mapping modes */
#define MM_TEXT 1
/* In this mode and those up to MM_TWIPS y grows upward, so drawing at positive y lands above the
   origin unless the origin is moved first. */
#define MM_LOMETRIC 2
#define MM_HIMETRIC 3
#define MM_LOENGLISH 4
#define MM_HIENGLISH 5
#define MM_TWIPS 6
#define MM_ISOTROPIC 7
#define MM_ANISOTROPIC 8

/* graphics modes and world transforms */
#define GM_COMPATIBLE 1
#define GM_ADVANCED 2
#define MWT_IDENTITY 1
/* The given transform is applied before the current one. With a current shift of 10 and a given
   scale of 2, x = 3 goes to 6 and then 16; MWT_RIGHTMULTIPLY would give 13 and then 26. */
#define MWT_LEFTMULTIPLY 2
#define MWT_RIGHTMULTIPLY 3

/* text alignment */
#define TA_NOUPDATECP 0
/* Text then starts at the current position set by MoveToEx, and the x and y passed with the text
   are ignored. */
#define TA_UPDATECP 1
#define TA_LEFT 0
#define TA_RIGHT 2
/* Contains the bit of TA_RIGHT, as TA_BASELINE (24) contains that of TA_BOTTOM (8). Mask with the
   larger value and compare, or centred text is taken for right-aligned. */
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24
#define TA_RTLREADING 256

/* mixes of the pen and the drawing surface */
#define R2_BLACK 1
#define R2_NOT 6
/* One more than a truth table with pen 0xC and surface 0xA: 0xC ^ 0xA is 6, so 7. Drawing the same
   thing twice in this mix restores the surface. */
#define R2_XORPEN 7
#define R2_COPYPEN 13
#define R2_WHITE 16

/* layouts */
#define LAYOUT_RTL 0x00000001
#define LAYOUT_BITMAPORIENTATIONPRESERVED 0x00000008
/* Compare it with a DWORD. Where long is 64 bits this is 4294967295, and an int holding -1 does
   not equal it. */
#define GDI_ERROR 0xFFFFFFFFL

/* regions */
#define ERROR 0
/* An empty region is a success and non-zero, since ERROR is 0. Treating the result as a yes or no
   tells failure from success, not empty from filled. */
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5
#define RDH_RECTANGLES 1
#define SYSRGN 4

/* object types */
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_PAL 5
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_REGION 8
#define OBJ_MEMDC 10

/* stock objects */
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
/* A real brush that paints nothing, not a null handle. */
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

/* brush styles */
#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL

/* pen styles */
#define PS_SOLID 0
#define PS_NULL 5

/* DIBs */
#define BI_RGB 0L
#define BI_RLE8 1L
#define BI_RLE4 2L
/* Three DWORD masks for red, green and blue stand where the colour table would begin, so the
   pixels start 12 bytes later than after a bare header of 40 bytes. */
#define BI_BITFIELDS 3L
#define DIB_RGB_COLORS 0
#define DIB_PAL_COLORS 1
#define CBM_INIT 0x04L

/* GetDeviceCaps */
#define DRIVERVERSION 0
#define TECHNOLOGY 2
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMBRUSHES 16
#define NUMPENS 18
#define NUMFONTS 22
#define NUMCOLORS 24
#define RASTERCAPS 38
/* Sizes in points become pixels as MulDiv(points, dpi, 72): 9 points are 12 pixels at 96 and 18 at
   144. Ask the context again after a change of DPI. */
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define SIZEPALETTE 104
#define DT_RASDISPLAY 1
#define RC_BITBLT 1
#define RC_STRETCHBLT 0x0800

/* RGB leaves the top byte zero, so no colour made with it can equal this; white is 0x00FFFFFF. */
#define CLR_INVALID 0xFFFFFFFF

#define IMAGE_BITMAP 0
#define IMAGE_ICON 1
#define IMAGE_CURSOR 2
#define LR_DEFAULTCOLOR 0x0000
#define LR_LOADFROMFILE 0x0010
#define LR_CREATEDIBSECTION 0x2000

/* fonts */
#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_REGULAR 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_HEAVY 900
#define ANSI_CHARSET 0
/* The default is 1, not 0, so a zeroed LOGFONTA asks for ANSI_CHARSET. */
#define DEFAULT_CHARSET 1
#define OUT_DEFAULT_PRECIS 0
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define NONANTIALIASED_QUALITY 3
#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
/* Joined with a pitch in the low bits, as in FIXED_PITCH | FF_MODERN = 0x31. FaceKeyOf does not
   look at it: the face is chosen by name, and an unlisted name with this family still gets
   FAMILY_SANS. */
#define FF_MODERN 0x30
#define GGI_MARK_NONEXISTING_GLYPHS 0x0001

/* DrawText */
#define DT_TOP 0x00000000
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
#define DT_VCENTER 0x00000004
#define DT_BOTTOM 0x00000008
#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_EXPANDTABS 0x00000040
/* On Windows the tab width then travels in bits 8 to 15 of the format, the same bits as DT_NOCLIP,
   DT_CALCRECT and DT_NOPREFIX, so those cannot be combined with it. */
#define DT_TABSTOP 0x00000080
#define DT_NOCLIP 0x00000100
#define DT_EXTERNALLEADING 0x00000200
/* Measures and draws nothing: the rectangle passed in is overwritten with the size needed, so pass
   a copy if the original is still wanted. */
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800
#define DT_INTERNAL 0x00001000
#define DT_EDITCONTROL 0x00002000
#define DT_END_ELLIPSIS 0x00008000

/* ---- KERNEL ---- */
#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
#define DLL_THREAD_ATTACH 2
#define DLL_THREAD_DETACH 3

/* Zero, so it cannot be tested as a bit; a block is fixed when GMEM_MOVEABLE is absent. A fixed
   block's handle is its address, while a movable one has to go through GlobalLock. */
#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_NOCOMPACT 0x0010
#define GMEM_NODISCARD 0x0020
#define GMEM_ZEROINIT 0x0040
#define GMEM_MODIFY 0x0080
#define GMEM_DISCARDABLE 0x0100
#define GMEM_SHARE 0x2000
#define GMEM_DDESHARE GMEM_SHARE
#define GMEM_INVALID_HANDLE 0x8000
#define GMEM_LOCKCOUNT 0x00FF
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

/* Failure is -1 because 0 can be a valid file, so do not test an HFILE for zero. */
#define HFILE_ERROR ((HFILE)-1)
#define OF_READ 0x00000000
#define OF_WRITE 0x00000001
/* The access modes are numbers, not flags: OF_READ | OF_WRITE is 1, which is write only. The
   sharing modes are the same, 0x30 being OF_SHARE_DENY_READ and not the two before it together. */
#define OF_READWRITE 0x00000002
#define OF_SHARE_COMPAT 0x00000000
#define OF_SHARE_EXCLUSIVE 0x00000010
#define OF_SHARE_DENY_WRITE 0x00000020
#define OF_SHARE_DENY_READ 0x00000030
#define OF_SHARE_DENY_NONE 0x00000040
#define OF_PARSE 0x00000100
#define OF_DELETE 0x00000200
#define OF_VERIFY 0x00000400
#define OF_CANCEL 0x00000800
#define OF_CREATE 0x00001000
#define OF_PROMPT 0x00002000
#define OF_EXIST 0x00004000
#define OF_REOPEN 0x00008000

#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2
/* Also a possible low half of the size of a very large file. When GetFileSize gives this,
   GetLastError decides whether it failed; INVALID_SET_FILE_POINTER has the same double meaning. */
#define INVALID_FILE_SIZE ((DWORD)0xFFFFFFFF)
/* Every bit is set, so a test such as attributes & FILE_ATTRIBUTE_DIRECTORY succeeds for a file
   that is not there. Compare with this value first. */
#define INVALID_FILE_ATTRIBUTES ((DWORD)-1)
#define INVALID_SET_FILE_POINTER ((DWORD)-1)

#define GENERIC_READ 0x80000000
#define GENERIC_WRITE 0x40000000
#define FILE_SHARE_READ 0x00000001
#define FILE_SHARE_WRITE 0x00000002
#define FILE_SHARE_DELETE 0x00000004
#define CREATE_NEW 1
/* Empties a file that exists, where OPEN_ALWAYS keeps its contents. These are single choices and
   not flags: CREATE_NEW | CREATE_ALWAYS would be 3, OPEN_EXISTING. */
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5
#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_SYSTEM 0x00000004
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#define FILE_ATTRIBUTE_NORMAL 0x00000080

#define ERROR_SUCCESS 0L
#define NO_ERROR 0L
#define ERROR_INVALID_FUNCTION 1L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_TOO_MANY_OPEN_FILES 4L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_OUTOFMEMORY 14L
#define ERROR_NO_MORE_FILES 18L
#define ERROR_HANDLE_EOF 38L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_MOD_NOT_FOUND 126L
#define ERROR_PROC_NOT_FOUND 127L
#define ERROR_ALREADY_EXISTS 183L
#define ERROR_NOT_LOCKED 158L
#define ERROR_DLL_INIT_FAILED 1114L
#define ERROR_INVALID_WINDOW_HANDLE 1400L
#define ERROR_CLASS_ALREADY_EXISTS 1410L
#define ERROR_CLASS_DOES_NOT_EXIST 1411L
#define ERROR_RESOURCE_DATA_NOT_FOUND 1812L
#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813L
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814L

/* resource types */
#define RT_CURSOR MAKEINTRESOURCEA(1)
/* The data of such a resource begins at the info header, without the BITMAPFILEHEADER a .bmp file
   has. */
#define RT_BITMAP MAKEINTRESOURCEA(2)
#define RT_ICON MAKEINTRESOURCEA(3)
#define RT_MENU MAKEINTRESOURCEA(4)
#define RT_DIALOG MAKEINTRESOURCEA(5)
#define RT_STRING MAKEINTRESOURCEA(6)
#define RT_FONTDIR MAKEINTRESOURCEA(7)
#define RT_FONT MAKEINTRESOURCEA(8)
#define RT_ACCELERATOR MAKEINTRESOURCEA(9)
#define RT_RCDATA MAKEINTRESOURCEA(10)
#define RT_MESSAGETABLE MAKEINTRESOURCEA(11)
/* A group is numbered 11 above its single kind: cursor 1 and 12, icon 3 and 14. The group is a
   directory that names the pictures; it holds no pixels. */
#define RT_GROUP_CURSOR MAKEINTRESOURCEA(12)
#define RT_GROUP_ICON MAKEINTRESOURCEA(14)
#define RT_VERSION MAKEINTRESOURCEA(16)

/* ---- USER: windows and messages ---- */
ATOM WINAPI RegisterClassA(const WNDCLASSA *windowClass);
ATOM WINAPI RegisterClassExA(const WNDCLASSEXA *windowClass);
BOOL WINAPI UnregisterClassA(LPCSTR className, HINSTANCE instance);
/* The window procedure runs before this returns, with WM_NCCREATE and WM_CREATE, so it must not
   rely on the caller having stored the handle yet. The class name may be an atom in pointer form. */
HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style,
                            int x, int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID param);
#define CreateWindowA(className, windowName, style, x, y, width, height, parent, menu, instance, param) \
    CreateWindowExA(0L, className, windowName, style, x, y, width, height, parent, menu, instance, param)
BOOL WINAPI DestroyWindow(HWND window);
BOOL WINAPI IsWindow(HWND window);
BOOL WINAPI IsWindowVisible(HWND window);
BOOL WINAPI IsIconic(HWND window);
BOOL WINAPI IsZoomed(HWND window);
BOOL WINAPI ShowWindow(HWND window, int command);
BOOL WINAPI UpdateWindow(HWND window);
BOOL WINAPI MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL WINAPI SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL WINAPI GetClientRect(HWND window, LPRECT rect);
BOOL WINAPI GetWindowRect(HWND window, LPRECT rect);
BOOL WINAPI AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu);
BOOL WINAPI AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle);
BOOL WINAPI ClientToScreen(HWND window, LPPOINT point);
BOOL WINAPI ScreenToClient(HWND window, LPPOINT point);
HWND WINAPI GetParent(HWND window);
HWND WINAPI GetDesktopWindow(void);
/* The window's dots per inch (96 at 100 %); 0 for a handle that is no window. */
UINT WINAPI GetDpiForWindow(HWND window);
HWND WINAPI SetFocus(HWND window);
HWND WINAPI GetFocus(void);
HWND WINAPI SetActiveWindow(HWND window);
BOOL WINAPI SetForegroundWindow(HWND window);
BOOL WINAPI EnableWindow(HWND window, BOOL enable);
BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text);
int WINAPI GetWindowTextA(HWND window, LPSTR text, int size);
LONG_PTR WINAPI GetWindowLongPtrA(HWND window, int index);
/* Gives the old value, which may rightly be 0. To tell that from failure, call SetLastError(0)
   first and look at GetLastError after. */
LONG_PTR WINAPI SetWindowLongPtrA(HWND window, int index, LONG_PTR value);
/* Returns 32 bits, so a pointer kept in GWL_USERDATA loses its upper half on a 64-bit host;
   GetWindowLongPtrA gives all of it. */
LONG WINAPI GetWindowLongA(HWND window, int index);
LONG WINAPI SetWindowLongA(HWND window, int index, LONG value);
HMENU WINAPI GetMenu(HWND window);
LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT WINAPI CallWindowProcA(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
/* Returns before the message is handled, so lParam must not point at a local variable of the
   caller. SendMessageA waits for the answer and may carry such a pointer. */
BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void WINAPI PostQuitMessage(int exitCode);
/* Three outcomes in a BOOL: 0 for WM_QUIT, -1 for an error, other values for a message. A loop
   that runs while the result is non-zero goes on after an error. */
BOOL WINAPI GetMessageA(LPMSG message, HWND window, UINT filterMin, UINT filterMax);
BOOL WINAPI PeekMessageA(LPMSG message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL WINAPI TranslateMessage(const MSG *message);
LRESULT WINAPI DispatchMessageA(const MSG *message);
BOOL WINAPI InvalidateRect(HWND window, const RECT *rect, BOOL erase);
BOOL WINAPI ValidateRect(HWND window, const RECT *rect);
BOOL WINAPI GetUpdateRect(HWND window, LPRECT rect, BOOL erase);
int WINAPI GetUpdateRgn(HWND window, HRGN region, BOOL erase);
BOOL WINAPI InvalidateRgn(HWND window, HRGN region, BOOL erase);
BOOL WINAPI ValidateRgn(HWND window, HRGN region);
DWORD WINAPI GetWindowThreadProcessId(HWND window, LPDWORD processId);
HDC WINAPI BeginPaint(HWND window, LPPAINTSTRUCT paint);
/* The way to give back BeginPaint's context: ReleaseDC in gdi.cpp refuses a DC_PAINT one,
   returning 0 and leaving it alive. Each BeginPaint needs its EndPaint, even when nothing was
   drawn. */
BOOL WINAPI EndPaint(HWND window, const PAINTSTRUCT *paint);
UINT_PTR WINAPI SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc);
BOOL WINAPI KillTimer(HWND window, UINT_PTR id);
HMODULE WINAPI GetModuleHandleA(LPCSTR moduleName);
HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name);
HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name);
HCURSOR WINAPI SetCursor(HCURSOR cursor);
HCURSOR WINAPI GetCursor(void);
int WINAPI ShowCursor(BOOL show);
int WINAPI GetSystemMetrics(int index);
DWORD WINAPI GetSysColor(int index);
HBRUSH WINAPI GetSysColorBrush(int index);
int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
BOOL WINAPI MessageBeep(UINT type);

/* rectangles */
BOOL WINAPI SetRect(LPRECT rect, int left, int top, int right, int bottom);
BOOL WINAPI SetRectEmpty(LPRECT rect);
BOOL WINAPI CopyRect(LPRECT destination, const RECT *source);
BOOL WINAPI InflateRect(LPRECT rect, int dx, int dy);
BOOL WINAPI OffsetRect(LPRECT rect, int dx, int dy);
BOOL WINAPI IsRectEmpty(const RECT *rect);
/* The left and top edges count as inside, the right and bottom as outside, so a point on the
   border between two adjoining rectangles belongs to one of them. */
BOOL WINAPI PtInRect(const RECT *rect, POINT point);
BOOL WINAPI IntersectRect(LPRECT destination, const RECT *a, const RECT *b);
BOOL WINAPI UnionRect(LPRECT destination, const RECT *a, const RECT *b);
BOOL WINAPI EqualRect(const RECT *a, const RECT *b);

/* ---- GDI ---- */
HDC WINAPI GetDC(HWND window);
/* Frees contexts of kind DC_WINDOW and DC_SCREEN and returns 1; for another kind or an unknown
   handle it returns 0 and frees nothing. The window argument is not looked at, so a wrong one goes
   unnoticed. */
int WINAPI ReleaseDC(HWND window, HDC dc);
HWND WINAPI WindowFromDC(HDC dc);
HDC WINAPI CreateCompatibleDC(HDC dc);
BOOL WINAPI DeleteDC(HDC dc);
int WINAPI SaveDC(HDC dc);
BOOL WINAPI RestoreDC(HDC dc, int savedDc);
/* Returns the object that was selected before. Keep it and select it again before deleting your
   own, since an object still in a context should not be deleted. */
HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object);
BOOL WINAPI DeleteObject(HGDIOBJ object);
HGDIOBJ WINAPI GetStockObject(int index);
HGDIOBJ WINAPI GetCurrentObject(HDC dc, UINT type);
int WINAPI GetObjectA(HGDIOBJ object, int size, LPVOID buffer);
DWORD WINAPI GetObjectType(HGDIOBJ object);
HBITMAP WINAPI CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void *bits);
/* Takes its format from what the context holds. A fresh memory context holds a monochrome bitmap,
   so pass the window's context to get a colour one. */
HBITMAP WINAPI CreateCompatibleBitmap(HDC dc, int width, int height);
HBITMAP WINAPI CreateDIBSection(HDC dc, const BITMAPINFO *info, UINT usage, void **bits,
                                HANDLE section, DWORD offset);
HBITMAP WINAPI CreateDIBitmap(HDC dc, const BITMAPINFOHEADER *header, DWORD init, const void *bits,
                              const BITMAPINFO *info, UINT usage);
int WINAPI GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info,
                     UINT usage);
int WINAPI SetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void *bits,
                     const BITMAPINFO *info, UINT usage);
LONG WINAPI GetBitmapBits(HBITMAP bitmap, LONG size, LPVOID bits);
HBRUSH WINAPI CreateSolidBrush(COLORREF color);
HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH *brush);
HPEN WINAPI CreatePen(int style, int width, COLORREF color);
int WINAPI FillRect(HDC dc, const RECT *rect, HBRUSH brush);
BOOL WINAPI PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
BOOL WINAPI BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
                   int sourceY, DWORD rop);
BOOL WINAPI StretchBlt(HDC destination, int x, int y, int width, int height, HDC source,
                       int sourceX, int sourceY, int sourceWidth, int sourceHeight, DWORD rop);
int WINAPI SetStretchBltMode(HDC dc, int mode);
int WINAPI GetStretchBltMode(HDC dc);
COLORREF WINAPI SetBkColor(HDC dc, COLORREF color);
COLORREF WINAPI GetBkColor(HDC dc);
COLORREF WINAPI SetTextColor(HDC dc, COLORREF color);
COLORREF WINAPI GetTextColor(HDC dc);
int WINAPI SetBkMode(HDC dc, int mode);
int WINAPI GetBkMode(HDC dc);
int WINAPI SetMapMode(HDC dc, int mode);
int WINAPI GetMapMode(HDC dc);
BOOL WINAPI DPtoLP(HDC dc, LPPOINT points, int count);
BOOL WINAPI LPtoDP(HDC dc, LPPOINT points, int count);
COLORREF WINAPI GetPixel(HDC dc, int x, int y);
COLORREF WINAPI SetPixel(HDC dc, int x, int y, COLORREF color);
int WINAPI GetDeviceCaps(HDC dc, int index);
BOOL WINAPI GdiFlush(void);

/* coordinate spaces */
BOOL WINAPI SetViewportOrgEx(HDC dc, int x, int y, LPPOINT old);
BOOL WINAPI GetViewportOrgEx(HDC dc, LPPOINT origin);
/* In MM_TEXT the device position is x - window origin + viewport origin. With a window origin of
   10 and a viewport origin of 100, x = 15 is drawn at 105; the two origins pull in opposite
   directions. */
BOOL WINAPI SetWindowOrgEx(HDC dc, int x, int y, LPPOINT old);
BOOL WINAPI GetWindowOrgEx(HDC dc, LPPOINT origin);
BOOL WINAPI SetViewportExtEx(HDC dc, int x, int y, LPSIZE old);
BOOL WINAPI GetViewportExtEx(HDC dc, LPSIZE extent);
BOOL WINAPI SetWindowExtEx(HDC dc, int x, int y, LPSIZE old);
BOOL WINAPI GetWindowExtEx(HDC dc, LPSIZE extent);
int WINAPI SetGraphicsMode(HDC dc, int mode);
int WINAPI GetGraphicsMode(HDC dc);
/* Needs SetGraphicsMode(dc, GM_ADVANCED) first and fails in the compatible mode. */
BOOL WINAPI SetWorldTransform(HDC dc, const XFORM *transform);
BOOL WINAPI GetWorldTransform(HDC dc, LPXFORM transform);
BOOL WINAPI ModifyWorldTransform(HDC dc, const XFORM *transform, DWORD mode);
DWORD WINAPI SetLayout(HDC dc, DWORD layout);
DWORD WINAPI GetLayout(HDC dc);
UINT WINAPI SetTextAlign(HDC dc, UINT align);
UINT WINAPI GetTextAlign(HDC dc);
int WINAPI SetROP2(HDC dc, int mix);
int WINAPI GetROP2(HDC dc);
BOOL WINAPI MoveToEx(HDC dc, int x, int y, LPPOINT old);
BOOL WINAPI GetCurrentPositionEx(HDC dc, LPPOINT position);

/* regions and clipping */
HRGN WINAPI CreateRectRgn(int left, int top, int right, int bottom);
HRGN WINAPI CreateRectRgnIndirect(const RECT *rect);
BOOL WINAPI SetRectRgn(HRGN region, int left, int top, int right, int bottom);
/* The destination must already be a region, for instance an empty one from CreateRectRgn; its old
   contents are replaced and no handle is made. For RGN_DIFF the order matters: a without b. */
int WINAPI CombineRgn(HRGN destination, HRGN a, HRGN b, int mode);
int WINAPI OffsetRgn(HRGN region, int x, int y);
int WINAPI GetRgnBox(HRGN region, LPRECT rect);
BOOL WINAPI PtInRegion(HRGN region, int x, int y);
BOOL WINAPI RectInRegion(HRGN region, const RECT *rect);
BOOL WINAPI EqualRgn(HRGN a, HRGN b);
DWORD WINAPI GetRegionData(HRGN region, DWORD size, LPRGNDATA data);
HRGN WINAPI ExtCreateRegion(const XFORM *transform, DWORD size, const RGNDATA *data);
/* Takes a copy, so the caller still owns the region and has to delete it. A null region removes
   the clip. */
int WINAPI SelectClipRgn(HDC dc, HRGN region);
int WINAPI ExtSelectClipRgn(HDC dc, HRGN region, int mode);
int WINAPI GetClipRgn(HDC dc, HRGN region);
int WINAPI GetClipBox(HDC dc, LPRECT rect);
int WINAPI IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int WINAPI ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
int WINAPI GetRandomRgn(HDC dc, HRGN region, INT which);
BOOL WINAPI GetDCOrgEx(HDC dc, LPPOINT origin);
BOOL WINAPI RectVisible(HDC dc, const RECT *rect);
BOOL WINAPI PtVisible(HDC dc, int x, int y);

/* text */
HFONT WINAPI CreateFontA(int height, int width, int escapement, int orientation, int weight,
                         DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                         DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                         DWORD pitchAndFamily, LPCSTR faceName);
HFONT WINAPI CreateFontIndirectA(const LOGFONTA *font);
int WINAPI DrawTextA(HDC dc, LPCSTR text, int count, LPRECT rect, UINT format);
BOOL WINAPI TextOutA(HDC dc, int x, int y, LPCSTR text, int count);
BOOL WINAPI GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, LPSIZE size);
BOOL WINAPI GetTextMetricsA(HDC dc, LPTEXTMETRICA metrics);
HFONT WINAPI CreateFontW(int height, int width, int escapement, int orientation, int weight,
                         DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                         DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                         DWORD pitchAndFamily, LPCWSTR faceName);
HFONT WINAPI CreateFontIndirectW(const LOGFONTW *font);
int WINAPI DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format);
/* The count is in 16-bit units and not in characters: one beyond U+FFFF takes two, and cutting
   between them leaves half a pair. */
BOOL WINAPI TextOutW(HDC dc, int x, int y, LPCWSTR text, int count);
BOOL WINAPI GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, LPSIZE size);
BOOL WINAPI GetTextMetricsW(HDC dc, LPTEXTMETRICW metrics);
/* The glyph numbers of the characters in the font's own face; with
   GGI_MARK_NONEXISTING_GLYPHS a character the face lacks is 0xFFFF. */
DWORD WINAPI GetGlyphIndicesW(HDC dc, LPCWSTR text, int count, LPWORD indices, DWORD flags);

/* ---- KERNEL ---- */
DWORD WINAPI GetLastError(void);
void WINAPI SetLastError(DWORD error);
/* Thirty-two bits of milliseconds wrap after about 49.7 days. Compare times by unsigned
   subtraction, now - start >= interval, which stays right across the wrap. */
DWORD WINAPI GetTickCount(void);
void WINAPI Sleep(DWORD milliseconds);
DWORD WINAPI GetCurrentThreadId(void);
DWORD WINAPI GetCurrentProcessId(void);

/* strings */
int WINAPI lstrlenA(LPCSTR text);
int WINAPI lstrlenW(LPCWSTR text);
LPSTR WINAPI lstrcpyA(LPSTR destination, LPCSTR source);
/* The size counts the NUL: with 4, "abcdef" becomes "abc". */
LPSTR WINAPI lstrcpynA(LPSTR destination, LPCSTR source, int size);
LPSTR WINAPI lstrcatA(LPSTR destination, LPCSTR source);
int WINAPI lstrcmpA(LPCSTR a, LPCSTR b);
int WINAPI lstrcmpiA(LPCSTR a, LPCSTR b);
int WINAPIV wsprintfA(LPSTR buffer, LPCSTR format, ...);
int WINAPI wvsprintfA(LPSTR buffer, LPCSTR format, va_list arguments);
/* Multiplies in 64 bits and rounds to the nearest, where plain int arithmetic could overflow and
   would cut: MulDiv(11, 96, 72) is 14.67, so 15. A denominator of 0 gives -1. */
int WINAPI MulDiv(int number, int numerator, int denominator);

/* resources */
HRSRC WINAPI FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
HGLOBAL WINAPI LoadResource(HMODULE module, HRSRC resource);
LPVOID WINAPI LockResource(HGLOBAL resource);
/* Wants the HRSRC from FindResourceA, not the HGLOBAL from LoadResource, so keep the first after
   loading. */
DWORD WINAPI SizeofResource(HMODULE module, HRSRC resource);
BOOL WINAPI FreeResource(HGLOBAL resource);
HBITMAP WINAPI LoadBitmapA(HINSTANCE instance, LPCSTR name);
/* IMAGE_BITMAP only; a bitmap is loaded as LoadBitmapA loads it, whatever
   the flags (a section keeps no bits of its own here). */
HANDLE WINAPI LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int width, int height,
                         UINT flags);

/* global memory */
HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes);
LPVOID WINAPI GlobalLock(HGLOBAL memory);
/* Returns FALSE when the last lock goes, which is no error: GetLastError is then NO_ERROR. Each
   GlobalLock needs one of these. */
BOOL WINAPI GlobalUnlock(HGLOBAL memory);
/* Null means success; on failure the handle comes back, the reverse of most calls here. */
HGLOBAL WINAPI GlobalFree(HGLOBAL memory);
SIZE_T WINAPI GlobalSize(HGLOBAL memory);
UINT WINAPI GlobalFlags(HGLOBAL memory);
HGLOBAL WINAPI GlobalHandle(LPCVOID memory);

/* files */
HFILE WINAPI OpenFile(LPCSTR fileName, LPOFSTRUCT openBuffer, UINT style);
HFILE WINAPI _lopen(LPCSTR path, int mode);
HFILE WINAPI _lcreat(LPCSTR path, int attribute);
/* The result is unsigned, so a test for less than 0 cannot catch a failure; compare with
   (UINT)HFILE_ERROR. */
UINT WINAPI _lread(HFILE file, LPVOID buffer, UINT bytes);
UINT WINAPI _lwrite(HFILE file, LPCSTR buffer, UINT bytes);
long WINAPI _hread(HFILE file, LPVOID buffer, long bytes);
long WINAPI _hwrite(HFILE file, LPCSTR buffer, long bytes);
LONG WINAPI _llseek(HFILE file, LONG offset, int origin);
HFILE WINAPI _lclose(HFILE file);
HANDLE WINAPI CreateFileA(LPCSTR fileName, DWORD access, DWORD shareMode,
                          LPSECURITY_ATTRIBUTES security, DWORD creation, DWORD flags,
                          HANDLE templateFile);
/* At the end of a file this succeeds with zero bytes read, so a reading loop has to look at the
   count as well as the result. */
BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD bytes, LPDWORD bytesRead,
                     LPOVERLAPPED overlapped);
BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD bytes, LPDWORD bytesWritten,
                      LPOVERLAPPED overlapped);
DWORD WINAPI SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD method);
DWORD WINAPI GetFileSize(HANDLE file, LPDWORD sizeHigh);
BOOL WINAPI CloseHandle(HANDLE object);
BOOL WINAPI DeleteFileA(LPCSTR fileName);
DWORD WINAPI GetFileAttributesA(LPCSTR fileName);
BOOL WINAPI SetFileAttributesA(LPCSTR fileName, DWORD attributes);
HANDLE WINAPI FindFirstFileA(LPCSTR fileName, LPWIN32_FIND_DATAA findData);
/* FindFirstFileA has already filled in the first match, so handle that one before calling this, as
   in a do-while loop. */
BOOL WINAPI FindNextFileA(HANDLE find, LPWIN32_FIND_DATAA findData);
/* Search handles are closed here and not with CloseHandle, although both are of type HANDLE. */
BOOL WINAPI FindClose(HANDLE find);
DWORD WINAPI GetTempPathA(DWORD size, LPSTR buffer);
DWORD WINAPI GetCurrentDirectoryA(DWORD size, LPSTR buffer);

/* modules */
HMODULE WINAPI LoadLibraryA(LPCSTR fileName);
BOOL WINAPI FreeLibrary(HMODULE module);
FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR procName);
BOOL WINAPI DisableThreadLibraryCalls(HMODULE module);
DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size);

/* ---- wide characters: code pages, wide file names and message boxes ---- */
#define CP_ACP 0
#define CP_OEMCP 1
#define CP_MACCP 2
#define CP_THREAD_ACP 3
#define CP_UTF8 65001
#define MB_PRECOMPOSED 0x00000001
#define MB_COMPOSITE 0x00000002
#define MB_USEGLYPHCHARS 0x00000004
#define MB_ERR_INVALID_CHARS 0x00000008
#define WC_DISCARDNS 0x00000010
#define WC_SEPCHARS 0x00000020
#define WC_DEFAULTCHAR 0x00000040
#define WC_ERR_INVALID_CHARS 0x00000080
#define WC_COMPOSITECHECK 0x00000200
#define WC_NO_BEST_FIT_CHARS 0x00000400
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_INVALID_FLAGS 1004L
#define ERROR_NO_UNICODE_TRANSLATION 1113L

typedef struct _WIN32_FIND_DATAW {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    WCHAR cFileName[MAX_PATH];
    WCHAR cAlternateFileName[14];
} WIN32_FIND_DATAW, *PWIN32_FIND_DATAW, *LPWIN32_FIND_DATAW;

/* The ANSI code page is Windows-1252; CP_UTF8 is the other one converted. */
UINT WINAPI GetACP(void);
/* A size of 0 writes nothing and returns the units needed. With length -1 the NUL is counted, so
   "abc" needs 4; with length 3 it needs 3 and the result has no NUL. */
int WINAPI MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int length, LPWSTR wide,
                               int size);
/* Allow up to 3 bytes for each 16-bit unit when converting to UTF-8. For CP_UTF8 Windows wants
   defaultChar and usedDefaultChar null and fails otherwise. */
int WINAPI WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int length, LPSTR text,
                               int size, LPCSTR defaultChar, LPBOOL usedDefaultChar);
/* Wide names are the host's paths in UTF-8. */
HANDLE WINAPI CreateFileW(LPCWSTR fileName, DWORD access, DWORD shareMode,
                          LPSECURITY_ATTRIBUTES security, DWORD creation, DWORD flags,
                          HANDLE templateFile);
BOOL WINAPI DeleteFileW(LPCWSTR fileName);
DWORD WINAPI GetFileAttributesW(LPCWSTR fileName);
HANDLE WINAPI FindFirstFileW(LPCWSTR fileName, LPWIN32_FIND_DATAW findData);
BOOL WINAPI FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW findData);
DWORD WINAPI GetTempPathW(DWORD size, LPWSTR buffer);
DWORD WINAPI GetCurrentDirectoryW(DWORD size, LPWSTR buffer);
int WINAPI MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

#ifdef __cplusplus
}
#endif

#endif /* TUMBO_PLATFORM_WINDOWS_H */
