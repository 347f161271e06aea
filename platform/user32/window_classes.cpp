// Window classes, the module handle and the system cursors, for both hosts of the window layer.

#include <array>
#include <cwctype>
#include <memory>
#include <vector>

#include "platform/layer_pointers.h"
#include "platform/user32/window_classes.h"
#include "platform/user32/user32.h"

namespace window_classes {

namespace {

// The one module of the process; its address is its handle.
HINSTANCE__ ProgramModule = {};

// Held by pointer so that a record stays at its address while the vector grows: LookUpClass hands
// out raw pointers, and a record's info points into its own strings.
std::vector<std::unique_ptr<ClassRecord>> Classes;
// Atoms of registered names, as Windows gives them: from 0xC000 up.
ATOM NextAtom = 0xC000;

// Compares without regard to case and stops at the end of b, so nothing past its terminator is
// read. The last test refuses a longer b: "Main" does not match "MainWindow".
bool SameName(const std::wstring& a, LPCWSTR b) {
  std::size_t i = 0;
  for (; i < a.size(); ++i) {
    if (b[i] == L'\0' || std::towlower(static_cast<wint_t>(a[i])) != std::towlower(static_cast<wint_t>(b[i])))
      return false;
  }
  return b[i] == L'\0';
}

// A value below 0x10000 is an atom and is compared as a number, never read as a string.
bool Matches(const ClassRecord& record, LPCWSTR nameOrAtom) {
  if (IS_INTRESOURCE(nameOrAtom)) return record.atom == static_cast<ATOM>(reinterpret_cast<UINT_PTR>(nameOrAtom));
  return SameName(record.name, nameOrAtom);
}

// The system cursors: a cursor's handle is the address of its entry.
constexpr std::array<WORD, 14> SystemCursors = {32512, 32513, 32514, 32515, 32516, 32642, 32643,
                                                32644, 32645, 32646, 32648, 32649, 32650, 32651};

}  // namespace

HINSTANCE ModuleOrDefault(HINSTANCE module) { return module != nullptr ? module : &ProgramModule; }

// A match in the asked module wins at once; failing that, the last match registered by another
// module is returned, or null when there is none.
ClassRecord* LookUpClass(LPCWSTR nameOrAtom, HINSTANCE module) {
  if (nameOrAtom == nullptr) return nullptr;
  module = ModuleOrDefault(module);
  ClassRecord* otherModule = nullptr;
  for (const auto& record : Classes) {
    if (!Matches(*record, nameOrAtom)) continue;
    if (record->module == module) return record.get();
    otherModule = record.get();
  }
  return otherModule;
}

WORD SystemCursorId(HCURSOR cursor) {
  // Taken by reference because the entry's address is the handle; a copy would have another
  // address and match nothing.
  for (const WORD& id : SystemCursors) {
    if (reinterpret_cast<HCURSOR>(const_cast<WORD*>(&id)) == cursor) return id;
  }
  return 0;
}

}  // namespace window_classes

using namespace window_classes;

HMODULE WINAPI GetModuleHandleW(LPCWSTR lpModuleName) {
  if (lpModuleName != nullptr) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  return ModuleOrDefault(nullptr);
}

ATOM WINAPI RegisterClassExW(const WNDCLASSEXW* lpwcx) {
  // The order matters: the pointer is tested before cbSize is read, and the name is known to be no
  // atom before its first character is.
  if (!layer_pointers::Usable(lpwcx) || lpwcx->cbSize != sizeof(WNDCLASSEXW) || lpwcx->lpfnWndProc == nullptr ||
      lpwcx->lpszClassName == nullptr || IS_INTRESOURCE(lpwcx->lpszClassName) || lpwcx->lpszClassName[0] == L'\0' ||
      lpwcx->cbClsExtra < 0 || lpwcx->cbWndExtra < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const HINSTANCE module = ModuleOrDefault(lpwcx->hInstance);
  for (const auto& record : Classes) {
    if (record->module == module && Matches(*record, lpwcx->lpszClassName)) {
      SetLastError(ERROR_CLASS_ALREADY_EXISTS);
      return 0;
    }
  }
  // The 16-bit counter wraps to 0 after 0xFFFF, which allows 0x10000 - 0xC000 = 16384
  // registrations. Unregistering a class does not give its atom back.
  if (NextAtom == 0) {  // every atom handed out
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  auto record = std::make_unique<ClassRecord>();
  record->atom = NextAtom++;
  record->name = lpwcx->lpszClassName;
  if (lpwcx->lpszMenuName != nullptr && !IS_INTRESOURCE(lpwcx->lpszMenuName)) record->menuName = lpwcx->lpszMenuName;
  record->module = module;
  record->info = *lpwcx;
  record->info.hInstance = module;
  // The copied info still points to the caller's name, which need not outlive the call, so it is
  // turned to the record's own copy.
  record->info.lpszClassName = record->name.c_str();
  if (!record->menuName.empty()) record->info.lpszMenuName = record->menuName.c_str();
  // Read before the move, which leaves record empty.
  const ATOM atom = record->atom;
  Classes.push_back(std::move(record));
  return atom;
}

BOOL WINAPI UnregisterClassW(LPCWSTR lpClassName, HINSTANCE hInstance) {
  const HINSTANCE module = ModuleOrDefault(hInstance);
  for (auto it = Classes.begin(); it != Classes.end(); ++it) {
    // Only the exact module counts here, without LookUpClass's fallback to another one.
    if ((*it)->module != module || lpClassName == nullptr || !Matches(**it, lpClassName)) continue;
    if ((*it)->windows > 0) {
      SetLastError(ERROR_CLASS_HAS_WINDOWS);
      return FALSE;
    }
    // Frees the record, so pointers from LookUpClass to it end here.
    Classes.erase(it);
    return TRUE;
  }
  SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
  return FALSE;
}

BOOL WINAPI GetClassInfoExW(HINSTANCE hInstance, LPCWSTR lpszClass, WNDCLASSEXW* lpwcx) {
  if (!layer_pointers::Usable(lpwcx)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const ClassRecord* record = LookUpClass(lpszClass, hInstance);
  if (record == nullptr) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  *lpwcx = record->info;
  // Atoms start at 0xC000, so the result is nonzero and also serves as TRUE.
  return record->atom;
}

HCURSOR WINAPI LoadCursorW(HINSTANCE hInstance, LPCWSTR lpCursorName) {
  // Our modules carry no cursor resources: only the system's cursors, asked for without an instance, exist.
  if (hInstance == nullptr && IS_INTRESOURCE(lpCursorName)) {
    const WORD id = static_cast<WORD>(reinterpret_cast<UINT_PTR>(lpCursorName));
    // By reference again: IDC_ARROW (32512) gives the address of the first entry, which
    // SystemCursorId turns back into 32512.
    for (const WORD& entry : SystemCursors) {
      if (entry == id) return reinterpret_cast<HCURSOR>(const_cast<WORD*>(&entry));
    }
  }
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return nullptr;
}
