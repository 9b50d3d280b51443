// What the dialog manager asks of the standard controls: their WM_GETDLGCODE answers and the
// button and edit messages it sends.
#pragma once

#include <win16/user.h>

namespace platform::dialog {

constexpr LRESULT kWantArrows = 0x0001;
constexpr LRESULT kWantTab = 0x0002;
constexpr LRESULT kWantAllKeys = 0x0004;
constexpr LRESULT kWantMessage = 0x0004;
constexpr LRESULT kHasSetSel = 0x0008;
constexpr LRESULT kDefPushButton = 0x0010;
constexpr LRESULT kUndefPushButton = 0x0020;
constexpr LRESULT kRadioButton = 0x0040;
constexpr LRESULT kWantChars = 0x0080;
constexpr LRESULT kStatic = 0x0100;
constexpr LRESULT kButton = 0x2000;

constexpr UINT kButtonGetCheck = WM_USER + 0;
constexpr UINT kButtonSetCheck = WM_USER + 1;
constexpr UINT kButtonSetStyle = WM_USER + 4;
constexpr UINT kEditSetSel = WM_USER + 1;
constexpr WORD kButtonClicked = 0;  // BN_CLICKED

}  // namespace platform::dialog
