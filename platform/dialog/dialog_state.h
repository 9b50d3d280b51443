// What the dialog manager keeps for each dialog window, shared by its parts.
#pragma once

#include "resource/templates.h"

#include <win16/dialog.h>

#include <memory>

namespace platform::dialog {

struct DialogState {
  HWND handle = 0;
  DLGPROC proc = nullptr;
  HFONT font = 0;
  bool ownsFont = false;
  int baseX = 0;  // the font's average character width, pixels per 4 dialog units
  int baseY = 0;  // the font's height, pixels per 8 dialog units
  WORD defaultId = 0;
  HWND savedFocus = 0;  // the control that had the focus when the dialog was last deactivated
  bool ended = false;
  int result = 0;
};

// Dialogs from a template in memory (the message boxes build theirs).
HWND CreateDialogFromTemplate(HINSTANCE instance, const resource::DialogTemplate& dialog, HWND owner, DLGPROC proc,
                              LPARAM param);
int DialogBoxFromTemplate(HINSTANCE instance, const resource::DialogTemplate& dialog, HWND owner, DLGPROC proc,
                          LPARAM param);

// Null for a window that is no dialog (or no longer one).
std::shared_ptr<DialogState> FindDialogState(HWND dialog);

// The dialog's own key handling: Tab, arrows, Enter, Escape and mnemonics.
BOOL HandleDialogKeys(HWND dialog, MSG* msg);
// Moves the focus to a control as the keyboard does: an edit's text is selected, a push button
// becomes the default one meanwhile.
void SetDialogFocus(HWND dialog, HWND control);
LRESULT DialogCode(HWND control, MSG* msg);
// The default push button looks so while the focus is on no other push button.
void ShowDefaultButton(HWND dialog, HWND focus);
// Acts as a click on the button: a push button's command, an automatic box's new state.
void ClickButton(HWND dialog, HWND button);
void SendCommand(HWND dialog, WORD id, HWND control, WORD code);

// What a modal loop shuts out: its owner, every window of its task, or every other window.
enum class Modality { Owner, Task, System };
// Runs the modal loop of a made dialog until EndDialog; answers its result.
int RunModal(HWND dialog, HWND owner, Modality modality);
// The top-level window a window sits in (itself when it is one).
HWND TopLevelOf(HWND wnd);

}  // namespace platform::dialog
