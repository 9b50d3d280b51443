/*
 * Gives each distinct name a 16-bit number by its place in one growing list, shared by all callers
 * in the process. RegisterWindowMessage and AtomOf lead to the same search, which adds a name it
 * does not find.
 */
#include "atoms.h"

#include <win16/user.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <string>
#include <vector>

namespace platform::user {

namespace {

// 0x10000 - 0xC000 leaves room for 0x4000 names, 16384.
constexpr std::size_t kAtomCount = 0x10000 - kFirstAtom;

class AtomTable {
 public:
  WORD Find(std::string_view name) {
    // The lock spans both search and insertion, so two threads cannot add the same name twice.
    std::lock_guard guard(mutex_);
    auto same = std::find_if(names_.begin(), names_.end(),
                             [&](const std::string& known) { return EqualsIgnoringCase(known, name); });
    if (same != names_.end()) return static_cast<WORD>(kFirstAtom + (same - names_.begin()));
    if (names_.size() == kAtomCount) return 0;
    names_.emplace_back(name);
    return static_cast<WORD>(kFirstAtom + names_.size() - 1);
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> names_;
};

}  // namespace

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

WORD AtomOf(std::string_view name) {
  static AtomTable* atoms = new AtomTable;
  return name.empty() ? 0 : atoms->Find(name);
}

}  // namespace platform::user

UINT RegisterWindowMessage(LPCSTR name) { return name ? platform::user::AtomOf(name) : 0; }
