// What the suite's programs use of the control library OVCTRL: load it by name
// (LoadLibrary("OVCTRL.dll")) before the first window, name its classes in templates and
// CreateWindow calls, and set and read values through these functions or the parameter messages.
#pragma once

#include <win16/gdi.h>
#include <win16/user.h>

#include <cstdint>

// Parameter messages: wParam is the index, lParam the value (16-bit parameters in its low word).
constexpr UINT OVC_SETPARAM = WM_USER;
constexpr UINT OVC_GETPARAM = WM_USER + 1;
constexpr WORD OVC_MIN = 2;
constexpr WORD OVC_MAX = 4;
constexpr WORD OVC_VALUE = 6;
constexpr WORD OVC_COLOR = 8;
constexpr WORD OVC_HICOLOR = 12;   // meter
constexpr WORD OVC_SEGMENTS = 16;  // meter
constexpr WORD OVC_BREAK = 18;     // meter

// Style bits of the classes.
constexpr DWORD FS_RULER = 0x0040;
constexpr DWORD OVC_FROZEN = 0x0100;
constexpr DWORD SW_MOMENTARY = 0x0080;
constexpr DWORD SW_TOGGLE = 0x00C0;
constexpr DWORD SW_ROCKERHZ = 0x0010;
constexpr DWORD SW_ROCKERVT = 0x0011;
constexpr DWORD LED_SQUARE = 0x0000;
constexpr DWORD LED_ROUND = 0x0001;
constexpr DWORD MET_HORZ = 0x0000;
constexpr DWORD MET_VERT = 0x0001;
constexpr DWORD MET_FLAT = 0x0000;
constexpr DWORD MET_SEGMENTED = 0x0010;
constexpr DWORD IB_UP = 0x0000;
constexpr DWORD IB_DOWN = 0x0001;
constexpr DWORD OVS_GROUP = 1;
constexpr DWORD OVS_HDIP = 2;
constexpr DWORD OVS_VDIP = 3;
constexpr DWORD OVS_HBUMP = 4;
constexpr DWORD OVS_VBUMP = 5;
constexpr DWORD BBS_BITMAP = 0x8000;

extern "C" {
std::int16_t OVCSETPOS(HWND wnd, std::int16_t value, BOOL redraw);
std::int16_t OVCGETPOS(HWND wnd);
void OVCSETRANGE(HWND wnd, std::int16_t min, std::int16_t max, BOOL redraw);
std::int16_t OVCGETRANGE(HWND wnd, std::int16_t* min, std::int16_t* max);
std::int16_t OVCSETCOLOR(HWND wnd, COLORREF colour, BOOL redraw);
LONG OVCSETCONTROLPARAM(HWND wnd, LONG value, WORD reserved, WORD index, BOOL redraw);
LONG OVCGETCONTROLPARAM(HWND wnd, WORD reserved, WORD index);
LRESULT OVCLDEFDLGPROC(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT OVCLDEFWINDOWPROC(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT OVCLDEFMDICHILDPROC(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam);
}
