// The resources of sample.rc, compiled into this test at build time, read back through the API.
#include <win16/gdi.h>
#include <win16/resource.h>

#include "resource/templates.h"
#include "sample_ids.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace platform::resource;

// Reads compiled resources back and compares them with values written out by hand. Most cases go
// through the parsed Find functions; the string, drawing-object and raw-resource cases use the
// Windows calls, and the last one checks that both routes reach the same bytes. The expected
// values mirror sample.rc and the ids in sample_ids.h, so a change there has to be matched here.
constexpr HINSTANCE kSelf = 0;  // the resources linked into this executable

DWORD Control(DWORD style) { return WS_CHILD | WS_VISIBLE | style; }

TEST(DialogTemplate, KeepsItsOptionsInDialogUnits) {
  auto dialog = FindDialog(kSelf, MAKEINTRESOURCE(IDD_OPTIONS));
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->style, DS_MODALFRAME | WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_SETFONT);
  EXPECT_EQ(dialog->exStyle, WS_EX_DLGMODALFRAME);
  EXPECT_EQ(dialog->x, 57);
  EXPECT_EQ(dialog->y, 43);
  EXPECT_EQ(dialog->cx, 221);
  EXPECT_EQ(dialog->cy, 172);
  EXPECT_EQ(dialog->caption, "Auto Backup Settings");
  EXPECT_EQ(dialog->className, "OrvnDlg");
  EXPECT_EQ(dialog->font.pointSize, 8);
  EXPECT_EQ(dialog->font.face, "Helv");
  // Number 0 marks a menu named by text.
  EXPECT_EQ(dialog->menu, (ResourceId{0, "SampleMenu"}));
  // A '#' with digits is another spelling of a number, so "#100" finds what IDD_OPTIONS (100)
  // names. The word OPTIONS is only part of a macro's name, which the compiled resource does not
  // know.
  EXPECT_TRUE(FindDialog(kSelf, "#100"));
  EXPECT_FALSE(FindDialog(kSelf, "OPTIONS"));
}

TEST(DialogTemplate, ItemsGetTheirClassesAndDefaultStyles) {
  auto dialog = FindDialog(kSelf, MAKEINTRESOURCE(IDD_OPTIONS));
  ASSERT_TRUE(dialog);
  struct Expected {
    const char* className;
    WORD id;
    DWORD style;
    const char* text;
  };
  // Rows follow the order of the items, as the loop compares them by index. The last row has no
  // Control() because that item is not visible. The id 0xFFFF is -1 held in a WORD.
  const Expected expected[] = {
      {"STATIC", 800, Control(SS_LEFT | WS_GROUP), "File &Name:"},
      {"EDIT", IDC_NAME, Control(ES_LEFT | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL), ""},
      {"LISTBOX", 804, Control(LBS_NOTIFY | WS_BORDER | LBS_SORT | WS_VSCROLL), ""},
      {"COMBOBOX", 305, Control(CBS_DROPDOWNLIST), ""},
      {"BUTTON", 1, Control(BS_DEFPUSHBUTTON | WS_TABSTOP), "&OK"},
      {"BUTTON", 2, Control(BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP), "Cancel"},
      {"BUTTON", 200, Control(BS_AUTORADIOBUTTON | WS_TABSTOP), "24 fps"},
      {"BUTTON", 0xFFFF, Control(BS_GROUPBOX), "Frame Rate"},
      {"SCROLLBAR", 310, Control(SBS_HORZ), ""},
      {"STATIC", 0xFFFF, Control(SS_ICON), "NoteIcon"},
      {"OVBitRadioButton", 312, Control(0x8000 | WS_TABSTOP), ""},
      {"OVMeter", 313, WS_CHILD, "Meter"},
  };
  // This must stop the test on a mismatch, since the loop would otherwise index past the end of a
  // shorter list.
  ASSERT_EQ(dialog->items.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(dialog->items[i].className, expected[i].className);
    EXPECT_EQ(dialog->items[i].id, expected[i].id);
    EXPECT_EQ(dialog->items[i].style, expected[i].style);
    EXPECT_EQ(dialog->items[i].text.text, expected[i].text);
  }
  const DialogItem& label = dialog->items[0];
  EXPECT_EQ(label.x, 6);
  EXPECT_EQ(label.y, 8);
  EXPECT_EQ(label.cx, 40);
  EXPECT_EQ(label.cy, 10);
  EXPECT_EQ(dialog->items[10].exStyle, WS_EX_NOPARENTNOTIFY);
  // Coordinates are signed; read as an unsigned word, -4 would be 65532.
  EXPECT_EQ(dialog->items[11].x, -4);
  EXPECT_EQ(dialog->items[11].cx, 32);
}

TEST(MenuTemplate, KeepsTheTreeWithIdsAndOptions) {
  auto menu = FindMenu(kSelf, "samplemenu");
  ASSERT_TRUE(menu);
  ASSERT_EQ(menu->items.size(), 3u);
  const MenuItem& file = menu->items[0];
  EXPECT_TRUE(file.popup);
  EXPECT_EQ(file.text, "&File");
  // The separator takes a place of its own, so the four are New, Open, the separator and the
  // nested popup.
  ASSERT_EQ(file.items.size(), 4u);
  EXPECT_EQ(file.items[0].text, "&New Song\tCtrl+N");
  EXPECT_EQ(file.items[0].id, IDM_NEW);
  EXPECT_FALSE(file.items[0].grayed);
  EXPECT_EQ(file.items[1].id, IDM_OPEN);
  EXPECT_TRUE(file.items[1].grayed);
  EXPECT_TRUE(file.items[2].separator);
  const MenuItem& recent = file.items[3];
  EXPECT_TRUE(recent.popup);
  EXPECT_TRUE(recent.inactive);
  ASSERT_EQ(recent.items.size(), 1u);
  EXPECT_EQ(recent.items[0].id, 150);
  EXPECT_TRUE(recent.items[0].menuBreak);
  const MenuItem& overdub = menu->items[1];
  EXPECT_EQ(overdub.id, IDM_OVERDUB);
  EXPECT_TRUE(overdub.checked);
  EXPECT_TRUE(overdub.menuBarBreak);
  EXPECT_FALSE(overdub.popup);
  EXPECT_TRUE(menu->items[2].help);
}

TEST(LoadString, CopiesTheTextWithItsEscapes) {
  char buffer[200];
  struct Case {
    UINT id;
    const char* text;
  };
  const Case cases[] = {
      {IDS_CANT_RUN, "Can't run the Midi Control Panel"},
      {IDS_LONG, "Converting and Exporting\nTrack %d ..."},
      {IDS_QUOTES, "Say \"hi\" or \"bye\",\tback\\slash"},
      {2000, "0. Bank Select"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // LoadString returns the characters copied without the closing null, the same count that
    // strlen gives.
    EXPECT_EQ(LoadString(kSelf, c.id, buffer, sizeof buffer), static_cast<int>(std::strlen(c.text)));
    EXPECT_STREQ(buffer, c.text);
  }
}

TEST(LoadString, TruncatesToTheBufferAndFindsNothingMissing) {
  char buffer[8];
  std::memset(buffer, 'x', sizeof buffer);
  // A size of 6 holds five characters and the null in buffer[5], so buffer[6] must keep its 'x'.
  EXPECT_EQ(LoadString(kSelf, IDS_CANT_RUN, buffer, 6), 5);
  EXPECT_STREQ(buffer, "Can't");
  EXPECT_EQ(buffer[6], 'x');
  // With a size of 1 only the null fits, and the result is 0, just as for a missing string.
  EXPECT_EQ(LoadString(kSelf, IDS_CANT_RUN, buffer, 1), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(LoadString(kSelf, IDS_CANT_RUN, buffer, 0), 0);
  std::strcpy(buffer, "old");
  // String ids are grouped by sixteen: 1002 / 16 + 1 is block 63, which also holds 1000 and 1001,
  // while 5000 falls in block 313.
  EXPECT_EQ(LoadString(kSelf, 1002, buffer, sizeof buffer), 0);  // in a block that exists
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(LoadString(kSelf, 5000, buffer, sizeof buffer), 0);  // in a block that does not
}

TEST(LoadAccelerators, NamesTheParsedTable) {
  HACCEL table = LoadAccelerators(kSelf, "TIVRELKEYACC");
  ASSERT_NE(table, 0);
  // Names match without regard to case, and loading a table again gives the same handle.
  EXPECT_EQ(LoadAccelerators(kSelf, "TivrelKeyAcc"), table);
  auto parsed = FindAccelerators(table);
  ASSERT_TRUE(parsed);
  // The argument order is not the field order: noInvert comes last here but fourth in Accelerator.
  // All the options are bools, so a mix-up would still compile.
  auto key = [](WORD k, WORD command, bool virtKey, bool shift = false, bool control = false, bool alt = false,
                bool noInvert = false) {
    return Accelerator{k, command, virtKey, noInvert, shift, control, alt};
  };
  // Entries without virtKey hold characters, so 'p' and 'P' need an entry each. Z is the 26th
  // letter, which makes Ctrl+Z character 26.
  const Accelerator expected[] = {
      key(0x70, 901, true, true),  // VK_F1 with Shift
      key(0x71, 301, true),
      key('p', 301, false),
      key('P', 301, false),
      key(' ', 301, false),
      key(26, 590, false),  // Ctrl+Z as a character
      key('S', 302, true, false, true, true, true),
      key(0x6B, 810, true),  // numeric-pad plus
  };
  ASSERT_EQ(parsed->entries.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(parsed->entries[i], expected[i]);
  }
  EXPECT_EQ(LoadAccelerators(kSelf, "NoSuchTable"), 0);
  EXPECT_FALSE(FindAccelerators(0));
}

TEST(Bitmaps, ComeBackAsPackedBitmaps) {
  auto knob = FindBitmap(kSelf, MAKEINTRESOURCE(KNOB_BITMAP));
  ASSERT_TRUE(knob);
  EXPECT_EQ(knob->width, 3);
  EXPECT_EQ(knob->height, 2);
  EXPECT_FALSE(knob->topDown);
  EXPECT_EQ(knob->bitCount, 8);
  // Three pixels of 8 bits take 3 bytes, padded to 4.
  EXPECT_EQ(knob->stride, 4);
  const BYTE colours[] = {0, 0, 255, 0, 255, 0, 0, 0};  // red, blue
  EXPECT_TRUE(std::ranges::equal(knob->colours, colours));
  // Two rows of colour indexes, bottom row first: 0, 1, 0 and then 1, 1, 0, each followed by one
  // padding byte.
  const BYTE pixels[] = {0, 1, 0, 0, 1, 1, 0, 0};
  EXPECT_TRUE(std::ranges::equal(knob->pixels, pixels));
  auto bits = FindBitmapBits(kSelf, MAKEINTRESOURCE(KNOB_BITMAP));
  // A 40-byte header, two colours of 4 bytes and two rows of 4 bytes make 56. The header begins
  // with its own size, hence the 40 in the first byte.
  ASSERT_EQ(bits.size(), 40u + 8 + 8);
  EXPECT_EQ(bits[0], 40);

  auto meter = FindBitmap(kSelf, "meterbit");
  ASSERT_TRUE(meter);
  EXPECT_TRUE(meter->topDown);
  EXPECT_EQ(meter->bitCount, 24);
  EXPECT_TRUE(meter->colours.empty());
  // A 24-bit pixel is stored as blue, green, red, so byte 2 is the red part of the first pixel.
  EXPECT_EQ(meter->pixels[1], 0);
  EXPECT_EQ(meter->pixels[2], 255);  // the top-left pixel is red

  EXPECT_FALSE(FindBitmap(kSelf, MAKEINTRESOURCE(1999)));
  EXPECT_TRUE(FindBitmapBits(kSelf, "NoteIcon").empty());  // an icon is no bitmap
}

TEST(Bitmaps, LoadAsDrawingObjectsWithTheirPixels) {
  HBITMAP knob = LoadBitmap(kSelf, MAKEINTRESOURCE(KNOB_BITMAP));
  ASSERT_NE(knob, 0);
  BITMAP info{};
  ASSERT_NE(GetObject(knob, sizeof info, &info), 0);
  EXPECT_EQ(info.bmWidth, 3);
  EXPECT_EQ(info.bmHeight, 2);
  HDC dc = CreateCompatibleDC(0);
  HGDIOBJ old = SelectObject(dc, knob);
  // The first stored row starts with indexes 0 and 1, red and blue, and lands at y = 1 because the
  // bitmap has two rows.
  EXPECT_EQ(GetPixel(dc, 0, 1), RGB(255, 0, 0));  // the bottom row comes first in the file
  EXPECT_EQ(GetPixel(dc, 1, 1), RGB(0, 0, 255));
  // The bitmap has to leave the device context before it can be deleted.
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(knob);
  EXPECT_EQ(LoadBitmap(kSelf, MAKEINTRESOURCE(1999)), 0);
}

TEST(CursorsAndIcons, CarryTheirPictures) {
  auto mouse = FindCursor(kSelf, MAKEINTRESOURCE(905));
  ASSERT_TRUE(mouse);
  EXPECT_EQ(mouse->hotSpot.x, 3);
  EXPECT_EQ(mouse->hotSpot.y, 4);
  EXPECT_EQ(mouse->image.width, 8);
  EXPECT_EQ(mouse->image.bitCount, 1);
  auto pencil = FindCursor(kSelf, "PENCIL");
  ASSERT_TRUE(pencil);
  EXPECT_EQ(pencil->hotSpot.x, 0);
  // An icon comes back as a plain Bitmap, as it has no hot spot to carry.
  auto icon = FindIcon(kSelf, "NoteIcon");
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->width, 2);
}

TEST(FindResource, LoadsAndLocksTheCompiledBytes) {
  HRSRC found = FindResource(kSelf, MAKEINTRESOURCE(KNOB_BITMAP), RT_BITMAP);
  ASSERT_NE(found, 0);
  EXPECT_EQ(FindResource(kSelf, "#1001", RT_BITMAP), found);
  EXPECT_EQ(SizeofResource(kSelf, found), 56u);
  HGLOBAL loaded = LoadResource(kSelf, found);
  ASSERT_NE(loaded, 0);
  // A second load gives the same handle but counts, so it takes two FreeResource calls to end it;
  // a third reports failure with a non-zero result.
  EXPECT_EQ(LoadResource(kSelf, found), loaded);
  auto bytes = static_cast<const BYTE*>(LockResource(loaded));
  ASSERT_NE(bytes, nullptr);
  // Equal addresses show that locking and the parsed form both give the module's own bytes, not
  // copies.
  EXPECT_EQ(bytes, FindBitmapBits(kSelf, MAKEINTRESOURCE(KNOB_BITMAP)).data());
  EXPECT_EQ(FreeResource(loaded), 0);
  EXPECT_NE(LockResource(loaded), nullptr);  // loaded twice, freed once
  EXPECT_EQ(FreeResource(loaded), 0);
  EXPECT_EQ(LockResource(loaded), nullptr);
  EXPECT_NE(FreeResource(loaded), 0);

  // For id 1000 the block is 1000 / 16 + 1 = 63.
  HRSRC strings = FindResource(kSelf, MAKEINTRESOURCE(IDS_CANT_RUN / 16 + 1), RT_STRING);
  EXPECT_NE(strings, 0);
  // The type is part of the lookup: 1001 is a bitmap here, so asking for an icon of that number
  // finds nothing.
  EXPECT_EQ(FindResource(kSelf, MAKEINTRESOURCE(KNOB_BITMAP), RT_ICON), 0);
  EXPECT_EQ(FindResource(kSelf, "", RT_DIALOG), 0);
  EXPECT_EQ(FindResource(kSelf, nullptr, RT_DIALOG), 0);
  EXPECT_EQ(LoadResource(kSelf, 0), 0);
  EXPECT_EQ(SizeofResource(kSelf, 0), 0u);
}

}  // namespace
