// Acting as the user on the drivers' dialogs and boxes: steps run one per tick of a task timer,
// inside whatever modal loop is running; a step that answers false is tried again next tick.
#pragma once

#include <win16/dialog.h>
#include <win16/keys.h>
#include <win16/screen.h>
#include <win16/session.h>

#include <functional>
#include <string>
#include <vector>

namespace drivertest {

struct DialogScript {
  std::vector<std::function<bool()>> steps;
  std::size_t next = 0;
  UINT timer = 0;

  static DialogScript& The() {
    static DialogScript script;
    return script;
  }
  static void Tick(HWND, UINT, UINT, DWORD) {
    DialogScript& script = The();
    if (script.next < script.steps.size() && script.steps[script.next]()) ++script.next;
    if (script.next == script.steps.size() && script.timer) {
      KillTimer(0, script.timer);
      script.timer = 0;
    }
  }
  // Call from a task.
  static void Start(std::vector<std::function<bool()>> steps) {
    DialogScript& script = The();
    if (script.timer) KillTimer(0, script.timer);
    script = DialogScript{std::move(steps), 0, 0};
    script.timer = SetTimer(0, 0, 5, Tick);
  }
  static bool Done() { return The().next == The().steps.size(); }
};

// The open dialog with this caption, 0 while there is none.
inline HWND DialogNamed(const char* caption) { return FindWindow(nullptr, caption); }

inline bool ClickItem(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  RECT client;
  GetClientRect(item, &client);
  return platform::screen::Click(item, POINT{client.right / 2, client.bottom / 2}, VK_LBUTTON);
}

// Space on the focused control, as a click by keyboard.
inline bool PressItem(HWND dialog, int id) {
  SetFocus(GetDlgItem(dialog, id));
  return platform::screen::PressKey(VK_SPACE);
}

inline std::string ItemText(HWND wnd, int id) {
  char text[256] = "";
  GetDlgItemText(wnd, id, text, sizeof text);
  return text;
}

// The texts of the message boxes open now, oldest first.
inline std::vector<std::string> OpenBoxTexts() {
  std::vector<std::string> texts;
  for (HWND box : platform::dialog::OpenMessageBoxes()) texts.push_back(ItemText(box, 0xFFFF));
  return texts;
}

// A step that presses OK on the newest box once one is open, noting its text and caption.
inline std::function<bool()> AnswerBox(std::string* text, std::string* caption) {
  return [text, caption] {
    const auto boxes = platform::dialog::OpenMessageBoxes();
    if (boxes.empty()) return false;
    *text = ItemText(boxes.back(), 0xFFFF);
    char title[128] = "";
    GetWindowText(boxes.back(), title, sizeof title);
    *caption = title;
    return ClickItem(boxes.back(), IDOK);
  };
}

}  // namespace drivertest
