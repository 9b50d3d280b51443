// The back end that shows nothing: it keeps what each screen window was last shown, and lets
// tests act as the user (mouse, keyboard, the close box) and save windows as PNG files.
// Injected input reaches the event sink on the injecting thread, before the call returns.
#pragma once

#include "backend.h"

#include <map>
#include <optional>
#include <string>

namespace platform::display {

struct ScreenWindowState {
  RECT frame;  // on the screen: origin and client size
  bool visible;
  std::string title;
};

class HeadlessBackend final : public Backend {
 public:
  static constexpr POINT kScreenSize{1024, 768};

  std::string_view Name() const override { return "headless"; }
  void CreateWindow(ScreenWindowId id, const RECT& frame) override;
  void DestroyWindow(ScreenWindowId id) override;
  void MoveWindow(ScreenWindowId id, POINT origin) override;
  void ResizeWindow(ScreenWindowId id, int width, int height) override;
  void ShowWindow(ScreenWindowId id, bool visible) override;
  void SetTitle(ScreenWindowId id, std::string_view title) override;
  void Present(ScreenWindowId id, const PixelView& source, const RECT& area) override;
  // Kept, so that a test can see what reached the host's clipboard.
  void OfferClipboardText(std::string_view latin1) override;
  std::string ClipboardText() const;
  void SpeakerOn(unsigned hertz) override;
  void SpeakerOff() override;
  POINT ScreenSize() const override { return kScreenSize; }
  void DefineCursor(CursorId cursor, const ScreenCursor& shape) override;
  void SetWindowCursor(ScreenWindowId id, CursorId cursor) override;
  void WarpPointer(ScreenWindowId id, POINT pos) override;

  // ---- For tests: the user's side. Positions are in the window; unknown windows are ignored.
  // Keys go to the focused window: the one last shown, clicked or focused here.
  void Focus(ScreenWindowId id);
  void MoveMouse(ScreenWindowId id, POINT pos);
  void Press(ScreenWindowId id, POINT pos, MouseButton button = MouseButton::Left);
  void Release(ScreenWindowId id, POINT pos, MouseButton button = MouseButton::Left);
  void Click(ScreenWindowId id, POINT pos, MouseButton button = MouseButton::Left);
  void DoubleClick(ScreenWindowId id, POINT pos, MouseButton button = MouseButton::Left);
  // Press at from, `steps` moves ending at to, release there.
  void Drag(ScreenWindowId id, POINT from, POINT to, MouseButton button = MouseButton::Left,
            int steps = 4);
  void KeyDown(UINT vk);
  void KeyUp(UINT vk);
  void PressKey(UINT vk);  // down and up, typing the key's character
  // Each Latin-1 character as its key: capitals with Shift held, others without a key by
  // character alone.
  void TypeText(std::string_view latin1);
  void RequestClose(ScreenWindowId id);
  // The user dragging the window's border or title: the window changes, then says so.
  void UserResize(ScreenWindowId id, int width, int height);
  void UserMove(ScreenWindowId id, POINT origin);

  // ---- For tests: what is shown.
  std::optional<Image> Pixels(ScreenWindowId id) const;
  bool SavePng(ScreenWindowId id, const std::string& path) const;
  std::optional<ScreenWindowState> StateOf(ScreenWindowId id) const;
  unsigned SpeakerHertz() const;  // 0 when silent
  // The shape shown over the window; none before one is set or for an unknown window.
  std::optional<ScreenCursor> CursorOf(ScreenWindowId id) const;

 private:
  struct Window {
    ScreenWindowState state;
    Image image;
    bool presented = false;
    std::optional<CursorId> cursor;
  };

  // Whether the window is shown (and so must be drawn again); none for an unknown window.
  std::optional<bool> ChangeSize(ScreenWindowId id, int width, int height);
  std::optional<POINT> ScreenPointOf(ScreenWindowId id, POINT pos) const;
  void DeliverMouse(EventKind kind, ScreenWindowId id, POINT pos, MouseButton button);
  void DeliverKey(EventKind kind, UINT vk, std::uint32_t character);
  void DeliverExposed(ScreenWindowId id, const RECT& area);
  void DeliverPlain(EventKind kind, ScreenWindowId id);
  ScreenWindowId FocusedWindow() const;

  mutable std::mutex mutex_;
  std::map<ScreenWindowId, Window> windows_;
  std::map<CursorId, ScreenCursor> cursors_;
  ScreenWindowId focused_ = 0;
  unsigned speakerHertz_ = 0;
  std::string clipboardText_;
};

// A PNG file of the image (RGB, no alpha).
bool SaveImagePng(const Image& image, const std::string& path);

}  // namespace platform::display
