/*
 * Checks the two lookups of the key map with tables of expected pairs. One turns an X keysym into
 * a virtual key, the other turns a virtual key into the character it types with no modifier held.
 * In both directions 0 means there is none, so the tables hold such rows next to the ordinary
 * ones.
 */
#include "display/keymap.h"

#include <win16/keys.h>

#include <X11/keysym.h>
#include <gtest/gtest.h>

namespace platform::display {
namespace {

TEST(KeymapTest, HostKeysMapToVirtualKeys) {
  struct Case {
    std::uint32_t keysym;
    UINT vk;
  };
  // Several keysyms may share one virtual key: both Shift keys give VK_SHIFT, and Enter on the
  // keypad gives VK_RETURN. The keypad itself depends on the keysym, so XK_KP_0 is VK_NUMPAD0 but
  // XK_KP_Home is VK_HOME.
  const Case cases[] = {
      {XK_a, 'A'},           {XK_z, 'Z'},           {XK_Q, 'Q'},           {XK_0, '0'},
      {XK_9, '9'},           {XK_F1, VK_F1},        {XK_F12, VK_F12},      {XK_Left, VK_LEFT},
      {XK_Up, VK_UP},        {XK_Right, VK_RIGHT},  {XK_Down, VK_DOWN},    {XK_Home, VK_HOME},
      {XK_End, VK_END},      {XK_Prior, VK_PRIOR},  {XK_Next, VK_NEXT},    {XK_Insert, VK_INSERT},
      {XK_Delete, VK_DELETE}, {XK_Return, VK_RETURN}, {XK_KP_Enter, VK_RETURN}, {XK_Escape, VK_ESCAPE},
      {XK_Tab, VK_TAB},      {XK_ISO_Left_Tab, VK_TAB}, {XK_BackSpace, VK_BACK}, {XK_space, VK_SPACE},
      {XK_Shift_L, VK_SHIFT}, {XK_Shift_R, VK_SHIFT}, {XK_Control_R, VK_CONTROL}, {XK_Alt_L, VK_MENU},
      {XK_KP_0, VK_NUMPAD0}, {XK_KP_9, VK_NUMPAD9}, {XK_KP_Home, VK_HOME},  {XK_KP_Delete, VK_DELETE},
      {XK_KP_Add, VK_ADD},   {XK_KP_Divide, VK_DIVIDE}, {XK_KP_Decimal, VK_DECIMAL},
      // No virtual key of their own: they type their character only.
      {XK_exclam, 0},        {XK_F13, 0},           {XK_adiaeresis, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(VirtualKeyOfKeysym(c.keysym), c.vk) << std::hex << c.keysym;
}

TEST(KeymapTest, VirtualKeysTypeTheirPlainCharacter) {
  struct Case {
    UINT vk;
    std::uint32_t character;
  };
  // Letters come out in lower case because the lookup is given no Shift state.
  const Case cases[] = {{'A', 'a'},        {'Z', 'z'},        {'5', '5'},         {VK_NUMPAD7, '7'},
                        {VK_RETURN, '\r'}, {VK_TAB, '\t'},    {VK_BACK, '\b'},    {VK_ESCAPE, 0x1B},
                        {VK_SPACE, ' '},   {VK_ADD, '+'},     {VK_F1, 0},         {VK_LEFT, 0},
                        {VK_DELETE, 0},    {VK_SHIFT, 0}};
  for (const Case& c : cases) EXPECT_EQ(CharacterOfVirtualKey(c.vk), c.character) << c.vk;
}

}  // namespace
}  // namespace platform::display
