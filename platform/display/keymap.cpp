/*
 * Translates keys both ways: keysyms to virtual keys by ranges and then a table, and virtual keys
 * to the characters they type. The two are not inverses, since several keysyms share one virtual
 * key. Both functions keep no state and answer 0 when nothing matches.
 */
#include "keymap.h"

#include <win16/keys.h>

#include <X11/keysym.h>

#include <utility>

namespace platform::display {

namespace {

// Holds the keys that form no run of consecutive codes; left and right modifiers fold into one
// virtual key.
constexpr std::pair<std::uint32_t, UINT> kNamedKeys[] = {
    {XK_BackSpace, VK_BACK},     {XK_Tab, VK_TAB},           {XK_ISO_Left_Tab, VK_TAB},
    {XK_Return, VK_RETURN},      {XK_KP_Enter, VK_RETURN},   {XK_Escape, VK_ESCAPE},
    {XK_space, VK_SPACE},        {XK_Shift_L, VK_SHIFT},     {XK_Shift_R, VK_SHIFT},
    {XK_Control_L, VK_CONTROL},  {XK_Control_R, VK_CONTROL}, {XK_Alt_L, VK_MENU},
    {XK_Alt_R, VK_MENU},         {XK_Meta_L, VK_MENU},       {XK_Meta_R, VK_MENU},
    {XK_Prior, VK_PRIOR},        {XK_Next, VK_NEXT},         {XK_End, VK_END},
    {XK_Home, VK_HOME},          {XK_Left, VK_LEFT},         {XK_Up, VK_UP},
    {XK_Right, VK_RIGHT},        {XK_Down, VK_DOWN},         {XK_Insert, VK_INSERT},
    {XK_Delete, VK_DELETE},
    // The keypad with Num Lock off.
    {XK_KP_Prior, VK_PRIOR},     {XK_KP_Next, VK_NEXT},      {XK_KP_End, VK_END},
    {XK_KP_Home, VK_HOME},       {XK_KP_Left, VK_LEFT},      {XK_KP_Up, VK_UP},
    {XK_KP_Right, VK_RIGHT},     {XK_KP_Down, VK_DOWN},      {XK_KP_Insert, VK_INSERT},
    {XK_KP_Delete, VK_DELETE},
    {XK_KP_Multiply, VK_MULTIPLY}, {XK_KP_Add, VK_ADD},      {XK_KP_Subtract, VK_SUBTRACT},
    {XK_KP_Decimal, VK_DECIMAL}, {XK_KP_Divide, VK_DIVIDE},
};

// Callers name T outright, because the X11 constants are plain int and would clash with the
// unsigned keysym in deduction.
template <typename T>
bool InRange(T value, T first, T last) {
  return value >= first && value <= last;
}

}  // namespace

UINT VirtualKeyOfKeysym(std::uint32_t keysym) {
  // Letter keys have the codes of the capitals: 'c' is two past 'a' and gives 'C', the same as a
  // capital keysym.
  if (InRange<std::uint32_t>(keysym, XK_a, XK_z)) return static_cast<UINT>('A' + (keysym - XK_a));
  if (InRange<std::uint32_t>(keysym, XK_A, XK_Z)) return static_cast<UINT>(keysym);
  if (InRange<std::uint32_t>(keysym, XK_0, XK_9)) return static_cast<UINT>(keysym);
  if (InRange<std::uint32_t>(keysym, XK_KP_0, XK_KP_9)) return static_cast<UINT>(VK_NUMPAD0 + (keysym - XK_KP_0));
  if (InRange<std::uint32_t>(keysym, XK_F1, XK_F12)) return static_cast<UINT>(VK_F1 + (keysym - XK_F1));
  for (auto [sym, vk] : kNamedKeys) {
    if (sym == keysym) return vk;
  }
  return 0;
}

std::uint32_t CharacterOfVirtualKey(UINT vk) {
  if (InRange<UINT>(vk, 'A', 'Z')) return vk - 'A' + 'a';
  if (InRange<UINT>(vk, '0', '9')) return vk;
  // The keypad types the same digits as the top row: VK_NUMPAD0 + 3 gives '3'.
  if (InRange<UINT>(vk, VK_NUMPAD0, VK_NUMPAD9)) return '0' + (vk - VK_NUMPAD0);
  switch (vk) {
    case VK_BACK: return '\b';
    case VK_TAB: return '\t';
    case VK_RETURN: return '\r';
    case VK_ESCAPE: return 0x1B;
    case VK_SPACE: return ' ';
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_DECIMAL: return '.';
    case VK_DIVIDE: return '/';
    // Keys such as the arrows, function keys and modifiers type nothing.
    default: return 0;
  }
}

}  // namespace platform::display
