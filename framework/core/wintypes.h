// Basic types, handles and macros of the desktop platform the system's code is written against.
#pragma once

#include <cstddef>
#include <cstdint>

// A plain int, so a true result may be a value other than 1; compare with FALSE or test it
// directly, not against TRUE.
typedef int BOOL;
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
typedef unsigned char BYTE;
typedef uint16_t WORD;
// Fixed at 32 bits, as are LONG and ULONG below, because long has 64 bits on 64-bit Linux and
// would change sizes and wrap-around.
typedef uint32_t DWORD;
typedef unsigned int UINT;
typedef int INT;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef short SHORT;
typedef unsigned short USHORT;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef float FLOAT;
typedef double DOUBLE;
typedef char CHAR;
// Text is made of bytes, and _T and TEXT below accordingly leave literals narrow.
typedef char TCHAR;
typedef wchar_t WCHAR;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef char* LPTSTR;
typedef const char* LPCTSTR;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef BYTE* LPBYTE;
typedef DWORD* LPDWORD;
typedef LONG* LPLONG;
// These types are as wide as a pointer, so a pointer can pass through WPARAM, LPARAM or LRESULT
// without losing bits; DWORD could not hold one on a 64-bit system.
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef uintptr_t DWORD_PTR;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef DWORD COLORREF;

// Opaque handles: distinct types so that they cannot be mixed up.
#define ULM_DECLARE_HANDLE(name) \
  struct name##__;               \
  typedef name##__* name
ULM_DECLARE_HANDLE(HWND);
ULM_DECLARE_HANDLE(HINSTANCE);
ULM_DECLARE_HANDLE(HMENU);
ULM_DECLARE_HANDLE(HDC);
ULM_DECLARE_HANDLE(HPEN);
ULM_DECLARE_HANDLE(HBRUSH);
ULM_DECLARE_HANDLE(HFONT);
ULM_DECLARE_HANDLE(HBITMAP);
ULM_DECLARE_HANDLE(HRGN);
ULM_DECLARE_HANDLE(HPALETTE);
ULM_DECLARE_HANDLE(HICON);
ULM_DECLARE_HANDLE(HACCEL);
ULM_DECLARE_HANDLE(HKEY);
// The same type as HICON, so the compiler does not tell a cursor from an icon.
typedef HICON HCURSOR;
typedef HINSTANCE HMODULE;
// The handles declared above convert to these void pointers without a cast, but the way back needs
// one in C++.
typedef void* HANDLE;
typedef void* HGDIOBJ;
typedef void* HGLOBAL;
// All bits set, so this value differs from a null handle and a test for null does not catch it.
#define INVALID_HANDLE_VALUE ((HANDLE)(intptr_t)-1)

#define _T(x) x
#define TEXT(x) x

// The first argument is the low part: MAKEWORD(0x34, 0x12) is 0x1234. Both arguments are masked,
// so excess bits are dropped.
#define MAKEWORD(a, b) ((WORD)(((BYTE)((DWORD_PTR)(a)&0xff)) | ((WORD)((BYTE)((DWORD_PTR)(b)&0xff))) << 8))
#define MAKELONG(a, b) ((LONG)(((WORD)((DWORD_PTR)(a)&0xffff)) | ((DWORD)((WORD)((DWORD_PTR)(b)&0xffff))) << 16))
#define LOWORD(l) ((WORD)((DWORD_PTR)(l)&0xffff))
#define HIWORD(l) ((WORD)((DWORD_PTR)(l) >> 16))
#define LOBYTE(w) ((BYTE)((DWORD_PTR)(w)&0xff))
#define HIBYTE(w) ((BYTE)((DWORD_PTR)(w) >> 8))
// The step through DWORD stops sign extension: MAKELONG(0, 0x8000) is negative, and without the
// cast the upper half of a 64-bit parameter would fill with ones.
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
#define MAKELRESULT(l, h) ((LRESULT)(DWORD)MAKELONG(l, h))

// Red sits in the lowest byte and blue in the third: RGB(1, 2, 3) is 0x030201.
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(rgb) (LOBYTE(rgb))
#define GetGValue(rgb) (LOBYTE(((WORD)(rgb)) >> 8))
#define GetBValue(rgb) (LOBYTE((rgb) >> 16))

#define MAX_PATH 260

// How a window or a started program is shown.
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
// Shares its value with SW_SHOWNORMAL, as SW_MAXIMIZE does with SW_SHOWMAXIMIZED, so a switch
// cannot list both names of a pair.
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

#ifndef ULM_EXPORT
#define ULM_EXPORT __attribute__((visibility("default")))
#endif

// Returns a reference to one of the arguments, the first when they are equal, so a result taken
// from temporaries must not be kept by reference.
template <typename T>
inline const T& ulm_min(const T& a, const T& b) { return b < a ? b : a; }
template <typename T>
inline const T& ulm_max(const T& a, const T& b) { return a < b ? b : a; }
