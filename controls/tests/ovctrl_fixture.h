// Loads the control library into a test task and reaches its exports by name.
#pragma once

#include "../editor.h"
#include "../procs.h"

#include <win16/kernel.h>
#include <win16/session.h>
#include <win16/user.h>

#include <gtest/gtest.h>

namespace ovctrl_test {

class Library {
 public:
  Library() : hLib(LoadLibrary("OVCTRL.dll")) {}
  ~Library() {
    if (hLib >= 32) FreeLibrary(hLib);
  }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  bool Loaded() const { return hLib >= 32; }
  HINSTANCE Instance() const { return hLib; }

  template <typename Fn>
  Fn* Get(const char* name) const {
    return reinterpret_cast<Fn*>(GetProcAddress(hLib, name));
  }

 private:
  HINSTANCE hLib;
};

// A task with the library loaded.
class LibraryTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(lib_.Loaded()); }

  platform::ScopedTask task_;
  Library lib_;
};

}  // namespace ovctrl_test
