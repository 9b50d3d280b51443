// Small fixtures for the window and message tests: a class per test, a log of messages.
#pragma once

#include <win16/session.h>
#include <win16/user.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace user_test {

// Registers a local class of instance 0 for the scope's lifetime.
class ScopedClass {
 public:
  ScopedClass(const char* name, WNDPROC proc, int classExtra = 0, int windowExtra = 0,
              UINT style = 0, HINSTANCE instance = 0)
      : name_(name), instance_(instance) {
    WNDCLASS wc{};
    wc.style = style;
    wc.lpfnWndProc = proc;
    wc.cbClsExtra = classExtra;
    wc.cbWndExtra = windowExtra;
    wc.hInstance = instance;
    wc.lpszClassName = name;
    atom_ = RegisterClass(&wc);
  }
  ~ScopedClass() { UnregisterClass(name_.c_str(), instance_); }
  ScopedClass(const ScopedClass&) = delete;
  ScopedClass& operator=(const ScopedClass&) = delete;

  ATOM Atom() const { return atom_; }

 private:
  std::string name_;
  HINSTANCE instance_;
  ATOM atom_ = 0;
};

inline HWND MakeWindow(const char* className, HWND parent = 0, DWORD style = WS_OVERLAPPED,
                       HMENU id = 0) {
  return CreateWindow(className, "", style, 0, 0, 10, 10, parent, id, 0, nullptr);
}

}  // namespace user_test
