// Directory lists in dialogs: a list box of a directory's entries, the current directory shown
// in a static text, and the picked entry read back as a name or a directory to go to.
#include "kernel/host_path.h"

#include <win16/dialog.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace platform::dialog {
namespace {

namespace fs = std::filesystem;

// Where a directory part ends: the last backslash, slash or drive colon.
std::size_t NamePartStart(const std::string& path) {
  const std::size_t separator = path.find_last_of("\\/:");
  return separator == std::string::npos ? 0 : separator + 1;
}

bool ChangeDirectory(const std::string& directory) {
  if (directory.empty()) return true;
  std::error_code error;
  const fs::path path = ResolveHostPath(directory);
  if (!fs::is_directory(path, error)) return false;
  fs::current_path(path, error);
  return !error;
}

std::string ListText(HWND list, int index) {
  const LRESULT length = SendMessage(list, LB_GETTEXTLEN, index, 0);
  if (length < 0) return {};
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  SendMessage(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
  text.resize(std::strlen(text.c_str()));
  return text;
}

void CopyBounded(LPSTR buffer, int size, const std::string& text) {
  if (size <= 0) return;
  const std::size_t count = std::min(text.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, text.data(), count);
  buffer[count] = '\0';
}

}  // namespace
}  // namespace platform::dialog

using namespace platform::dialog;

int DlgDirList(HWND dialog, LPSTR pathSpec, int listId, int staticId, UINT fileType) {
  const std::string path = pathSpec ? pathSpec : "";
  const std::size_t nameStart = NamePartStart(path);
  const HWND list = listId ? GetDlgItem(dialog, listId) : 0;
  if ((listId && !list) || !ChangeDirectory(path.substr(0, nameStart))) return FALSE;
  const std::string name = path.substr(nameStart);
  if (list) {
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    const std::string pattern = name.empty() ? "*.*" : name;
    SendMessage(list, LB_DIR, fileType, reinterpret_cast<LPARAM>(pattern.c_str()));
  }
  if (staticId) {
    std::error_code error;
    SetDlgItemText(dialog, staticId, std::filesystem::current_path(error).string().c_str());
  }
  if (pathSpec) std::memmove(pathSpec, name.c_str(), name.size() + 1);  // a suffix: it fits
  return TRUE;
}

BOOL DlgDirSelectEx(HWND dialog, LPSTR buffer, int size, int listId) {
  const HWND list = GetDlgItem(dialog, listId);
  const LRESULT index = list ? SendMessage(list, LB_GETCURSEL, 0, 0) : LB_ERR;
  const std::string text = index == LB_ERR ? std::string() : ListText(list, static_cast<int>(index));
  const bool isDirectory = text.size() > 2 && text.front() == '[' && text.back() == ']';
  CopyBounded(buffer, size, isDirectory ? text.substr(1, text.size() - 2) + "\\" : text);
  return isDirectory;
}
