// The session's clipboard: who has it open, who owns it, a block per format.
#include "control.h"

#include "user/atoms.h"

#include <win16/kernel.h>

#include <map>

namespace platform::stdctl {

namespace {

// Guarded by the task lock.
struct Clipboard {
  HWND openedBy = 0;
  // Kept apart from openedBy because OpenClipboard may be given window 0, and the clipboard is
  // then open all the same.
  bool open = false;
  HWND owner = 0;
  std::map<UINT, HANDLE> blocks;  // in format order, as EnumClipboardFormats gives them
};

Clipboard& TheClipboard() {
  static auto* clipboard = new Clipboard;
  return *clipboard;
}

// The clipboard owns the blocks in its map, so they are freed before the entries go. An entry may
// hold 0, which is skipped.
void FreeBlocks(Clipboard& clipboard) {
  for (const auto& [format, block] : clipboard.blocks)
    if (block) GlobalFree(block);
  clipboard.blocks.clear();
}

}  // namespace

}  // namespace platform::stdctl

using platform::stdctl::TheClipboard;

BOOL OpenClipboard(HWND wnd) {
  auto& clipboard = TheClipboard();
  if (clipboard.open) return FALSE;
  clipboard.open = true;
  clipboard.openedBy = wnd;
  return TRUE;
}

BOOL CloseClipboard() {
  auto& clipboard = TheClipboard();
  if (!clipboard.open) return FALSE;
  clipboard.open = false;
  clipboard.openedBy = 0;
  return TRUE;
}

BOOL EmptyClipboard() {
  auto& clipboard = TheClipboard();
  if (!clipboard.open) return FALSE;
  platform::stdctl::FreeBlocks(clipboard);
  // Ownership passes here and not in OpenClipboard, so opening the clipboard just to read it
  // leaves the owner as it was.
  clipboard.owner = clipboard.openedBy;
  return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
  auto& clipboard = TheClipboard();
  if (!clipboard.open || format == 0) return 0;
  auto& block = clipboard.blocks[format];
  // A format new to the map starts as 0 and needs no freeing. Setting the same handle again must
  // not free the block that is about to be stored.
  if (block && block != data) GlobalFree(block);
  block = data;
  return data;
}

HANDLE GetClipboardData(UINT format) {
  auto& clipboard = TheClipboard();
  if (!clipboard.open) return 0;
  auto it = clipboard.blocks.find(format);
  return it == clipboard.blocks.end() ? 0 : it->second;
}

BOOL IsClipboardFormatAvailable(UINT format) { return TheClipboard().blocks.contains(format); }

UINT EnumClipboardFormats(UINT format) {
  auto& clipboard = TheClipboard();
  if (!clipboard.open) return 0;
  // Takes the first format above the given one, so 0 starts the walk: with formats 1 and 13 held,
  // the answers are 1, 13 and then 0.
  auto it = clipboard.blocks.upper_bound(format);
  return it == clipboard.blocks.end() ? 0 : it->first;
}

UINT RegisterClipboardFormat(LPCSTR name) { return name ? platform::user::AtomOf(name) : 0; }

HWND GetClipboardOwner() { return TheClipboard().owner; }
