// The system cursors on the page: the CSS cursor of the same look for each.

#include <array>

#include "platform/hosts/browser/page_state.h"

namespace page_host {

namespace {

struct CssCursor {
  WORD id;
  const char* css;
};

constexpr std::array<CssCursor, 14> CssCursors = {{
    {32512, "default"},     {32513, "text"},        {32514, "wait"},        {32515, "crosshair"},
    {32516, "default"},     {32642, "nwse-resize"}, {32643, "nesw-resize"}, {32644, "ew-resize"},
    {32645, "ns-resize"},   {32646, "move"},        {32648, "not-allowed"}, {32649, "pointer"},
    {32650, "progress"},    {32651, "help"},
}};

}  // namespace

const char* CssCursorOf(HCURSOR cursor) {
  const WORD id = window_classes::SystemCursorId(cursor);
  for (const CssCursor& entry : CssCursors) {
    if (entry.id == id) return entry.css;
  }
  return "default";
}

}  // namespace page_host
