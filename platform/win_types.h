// The basic Windows data types, handles and COM base that every part of our layer shares.
// Sizes follow the 64-bit Windows data model (LONG and DWORD are 32 bits, handles are pointers).
#pragma once

#include <cstddef>
#include <cstdint>

#define WINAPI
#define CALLBACK
#define APIENTRY
#define STDMETHODCALLTYPE

typedef int BOOL;
typedef unsigned char BYTE;
typedef std::uint16_t WORD;
typedef std::uint32_t DWORD;
// Not the compiler's long, which is 64 bits wide on 64-bit Linux.
typedef std::int32_t LONG;
typedef std::uint32_t ULONG;
typedef std::int32_t INT;
typedef std::uint32_t UINT;
typedef float FLOAT;
typedef std::int32_t HRESULT;
typedef std::uintptr_t WPARAM;
// Wide enough for a pointer: TellPlacement passes the address of its WINDOWPOS this way.
typedef std::intptr_t LPARAM;
typedef std::intptr_t LRESULT;
typedef std::uintptr_t UINT_PTR;
typedef std::intptr_t INT_PTR;
typedef wchar_t WCHAR;
typedef const wchar_t* LPCWSTR;
typedef wchar_t* LPWSTR;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef void* LPVOID;
typedef void* HANDLE;
typedef DWORD* LPDWORD;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Handles are distinct pointer types, so that one cannot be passed for another.
#define BREVANDIL_DECLARE_HANDLE(name) \
  struct name##__ {                    \
    int unused;                        \
  };                                   \
  typedef struct name##__* name
BREVANDIL_DECLARE_HANDLE(HWND);
BREVANDIL_DECLARE_HANDLE(HINSTANCE);
BREVANDIL_DECLARE_HANDLE(HICON);
BREVANDIL_DECLARE_HANDLE(HBRUSH);
BREVANDIL_DECLARE_HANDLE(HMENU);
BREVANDIL_DECLARE_HANDLE(HMONITOR);
BREVANDIL_DECLARE_HANDLE(HDC);
#undef BREVANDIL_DECLARE_HANDLE
typedef HICON HCURSOR;
typedef HINSTANCE HMODULE;

// The right and bottom edges lie just outside, so width is right - left: 10 to 650 is 640 wide.
struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
typedef RECT* LPRECT;

struct POINT {
  LONG x;
  LONG y;
};

struct RGNDATAHEADER {
  DWORD dwSize;
  DWORD iType;
  DWORD nCount;
  DWORD nRgnSize;
  RECT rcBound;
};
// Buffer marks only the start of the rectangles, which run on past the struct; sizeof(RGNDATA) is
// too small an allocation for them.
struct RGNDATA {
  RGNDATAHEADER rdh;
  char Buffer[1];
};

struct GUID {
  std::uint32_t Data1;
  std::uint16_t Data2;
  std::uint16_t Data3;
  std::uint8_t Data4[8];
};
typedef GUID IID;
typedef const IID& REFIID;
typedef const GUID& REFGUID;

inline bool IsEqualGUID(REFGUID a, REFGUID b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i) {
    if (a.Data4[i] != b.Data4[i]) return false;
  }
  return true;
}
inline bool IsEqualIID(REFIID a, REFIID b) { return IsEqualGUID(a, b); }
inline bool operator==(REFGUID a, REFGUID b) { return IsEqualGUID(a, b); }
inline bool operator!=(REFGUID a, REFGUID b) { return !IsEqualGUID(a, b); }

inline constexpr IID IID_IUnknown = {0x00000000u, 0x0000u, 0x0000u, {0xC0u, 0x00u, 0x00u, 0x00u, 0x00u, 0x00u, 0x00u, 0x46u}};

#define S_OK static_cast<HRESULT>(0)
#define S_FALSE static_cast<HRESULT>(1)
// The cast turns the set top bit into the sign: 0x80004002 becomes -2147467262, which FAILED sees
// as below zero. S_FALSE is 1 and so counts as success.
#define E_NOINTERFACE static_cast<HRESULT>(0x80004002u)
#define E_POINTER static_cast<HRESULT>(0x80004003u)
#define E_FAIL static_cast<HRESULT>(0x80004005u)
#define E_OUTOFMEMORY static_cast<HRESULT>(0x8007000Eu)
#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)

// The COM base of every platform object: reference counted, released with Release.
struct IUnknown {
  // The order of these three methods fixes their vtable slots, and derived interfaces add theirs
  // after them; keep it.
  virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) = 0;
  virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
  virtual ULONG STDMETHODCALLTYPE Release() = 0;

 protected:
  // Protected, so that delete through an IUnknown pointer does not compile and Release stays the
  // way to let go; not virtual, so it takes no vtable slot.
  ~IUnknown() = default;
};

// The result is unsigned: a packed coordinate of -5 comes back as 65531 until it is cast to a
// signed 16-bit type.
#define LOWORD(l) static_cast<WORD>(static_cast<std::uintptr_t>(l) & 0xFFFFu)
#define HIWORD(l) static_cast<WORD>((static_cast<std::uintptr_t>(l) >> 16) & 0xFFFFu)
// Each half is cut to 16 bits first, so a negative low value cannot spill into the high half. 640
// and 480 give 0x01E00280.
#define MAKELPARAM(low, high) \
  static_cast<LPARAM>(static_cast<DWORD>(static_cast<WORD>(low)) | (static_cast<DWORD>(static_cast<WORD>(high)) << 16))
