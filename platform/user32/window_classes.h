// Window classes, the module handle and the system cursors, as both hosts of the window layer keep them:
// classes registered per module, their names compared without regard to case; the system cursors by their
// IDC_ number, each host showing a cursor of the same look.
#pragma once

#include <string>

#include "platform/user32/user32.h"

namespace window_classes {

struct ClassRecord {
  ATOM atom = 0;
  std::wstring name;
  std::wstring menuName;
  HINSTANCE module = nullptr;
  WNDCLASSEXW info = {};  // a copy; its name pointers point into this record
  int windows = 0;        // live windows of the class, which keep it registered
};

// The class of that name or atom in that module (the program's, for nullptr), else one of another module.
ClassRecord* LookUpClass(LPCWSTR nameOrAtom, HINSTANCE module);
HINSTANCE ModuleOrDefault(HINSTANCE module);

// The IDC_ number of a system cursor that LoadCursorW gave, or 0 for any other handle.
WORD SystemCursorId(HCURSOR cursor);

}  // namespace window_classes
