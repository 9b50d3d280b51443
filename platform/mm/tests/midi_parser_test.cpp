#include "midi_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::mm::MidiStreamParser;

namespace {

// What came out, written as text: short messages as hex words, sysex as [bytes].
std::string Parse(const std::vector<BYTE>& bytes) {
  std::string out;
  char text[16];
  MidiStreamParser parser({
      [&](DWORD m) { std::snprintf(text, sizeof text, "%06X ", unsigned(m)); out += text; },
      [&](BYTE b) { std::snprintf(text, sizeof text, "%02X", b); out += text; },
      [&] { out += "| "; },
  });
  parser.Feed(bytes.data(), bytes.size());
  return out;
}

TEST(MidiStreamParser, Table) {
  struct Case {
    std::vector<BYTE> in;
    std::string out;
  } cases[] = {
      {{0x90, 0x3C, 0x40, 0x3C, 0x00}, "403C90 003C90 "},              // running status
      {{0xC5, 0x01, 0x02}, "0001C5 0002C5 "},                          // two-byte messages
      {{0x90, 0x3C, 0xF8, 0x40}, "0000F8 403C90 "},                    // real time inside
      {{0xF0, 0x43, 0xF8, 0x12, 0xF7}, "F0430000F8 12F7| "},             // real time inside sysex
      {{0xF0, 0x01, 0x90, 0x3C, 0x40}, "F001| 403C90 "},               // sysex cut by a status
      {{0x3C, 0x40, 0xF7}, ""},                                        // nothing to belong to
      {{0xF2, 0x10, 0x20, 0x30}, "2010F2 "},                           // no running status
      {{0xF1, 0x23, 0xF6, 0xF3, 0x05}, "0023F1 0000F6 0005F3 "},
      {{0xF4, 0x01, 0xF5, 0x02, 0xFE}, "0000FE "},                     // undefined: dropped
      {{0xE0, 0x00, 0x40, 0xB1, 0x07}, "4000E0 "},                     // incomplete at the end
  };
  for (const auto& c : cases) EXPECT_EQ(Parse(c.in), c.out);
}

TEST(MidiStreamParser, SysexInPiecesComesOutWhole) {
  std::vector<BYTE> got;
  int ends = 0;
  MidiStreamParser parser({[](DWORD) {}, [&](BYTE b) { got.push_back(b); }, [&] { ++ends; }});
  std::vector<BYTE> message{0xF0};
  for (int i = 0; i < 3000; ++i) message.push_back(BYTE(i & 0x7F));
  message.push_back(0xF7);
  for (std::size_t at = 0; at < message.size(); at += 7)
    parser.Feed(message.data() + at, std::min<std::size_t>(7, message.size() - at));
  EXPECT_EQ(got, message);
  EXPECT_EQ(ends, 1);
}

}  // namespace
