/*
 * Checks wsprintf and the lstr functions against tables of inputs and expected results. The
 * formatting table calls wsprintf while it is being built, and a loop then compares the captured
 * texts. Both tests use local buffers only, so they can run in any order.
 */
#include <win16/kernel.h>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Wsprintf, Formats) {
  // Larger than the longest output, so the cut at 1023 comes from wsprintf and not from the
  // buffer.
  char buffer[1100];
  struct Case {
    // Must be a std::string: the entries share one buffer, and the comma expression copies the
    // text before the next entry overwrites it. A plain pointer would make them all show the last
    // text.
    std::string out;
    std::string expected;
  } cases[] = {
      {(wsprintf(buffer, "%d|%i|%u", -12, 7, 40000), buffer), "-12|7|40000"},
      {(wsprintf(buffer, "%x|%X|%04x", 0xBEEF, 0xbeef, 0xa), buffer), "beef|BEEF|000a"},
      {(wsprintf(buffer, "%ld|%li|%lu", LONG{-70000}, LONG{123456}, DWORD{4000000000u}), buffer),
       "-70000|123456|4000000000"},
      {(wsprintf(buffer, "%lx|%lX|%08lX", DWORD{0xDEADBEEF}, DWORD{0xcafe}, DWORD{0x1F}), buffer),
       "deadbeef|CAFE|0000001F"},
      {(wsprintf(buffer, "[%5d][%-5d][%05d][%-05d]", 42, 42, -42, 42), buffer), "[   42][42   ][-0042][42   ]"},
      {(wsprintf(buffer, "[%.3d][%6.3d]", 5, -5), buffer), "[005][  -005]"},
      {(wsprintf(buffer, "[%s][%8s][%-8s][%.3s]", "Track", "Track", "Track", "Track"), buffer),
       "[Track][   Track][Track   ][Tra]"},
      {(wsprintf(buffer, "[%c][%3c]%%", 'A', 'b'), buffer), "[A][  b]%"},
      {(wsprintf(buffer, "&%d %s", 1, "C:\\SONGS\\A.TVQ"), buffer), "&1 C:\\SONGS\\A.TVQ"},
      {(wsprintf(buffer, "%s", static_cast<const char*>(nullptr)), buffer), "(null)"},
      {(wsprintf(buffer, "%q %"), buffer), "q "},
  };
  // Among the cases: a width counts the sign ("%05d" of -42 is "-0042"), a '-' flag overrides zero
  // filling, an unknown letter is printed without its '%', and a lone '%' at the end is dropped.
  for (const Case& c : cases) EXPECT_EQ(c.out, c.expected);
  // The answer is the number of characters without the NUL.
  EXPECT_EQ(wsprintf(buffer, "Track %d", 12), 8);
  std::string longText(2000, 'x');
  EXPECT_EQ(wsprintf(buffer, "%s", longText.c_str()), 1023);  // the original's 1024-byte limit
  EXPECT_EQ(buffer[1023], '\0');
}

TEST(Strings, LengthCopyAndCompare) {
  char buffer[32];
  EXPECT_EQ(lstrcpy(buffer, "Lin"), buffer);
  EXPECT_EQ(lstrcat(buffer, "kora"), buffer);
  EXPECT_STREQ(buffer, "Linkora");
  EXPECT_EQ(lstrlen(buffer), 7);
  // A null string has length 0.
  EXPECT_EQ(lstrlen(nullptr), 0);
  // Letters are compared before case, so "apple" comes before "Banana". Case decides only between
  // equal words, lower case first, which is the reverse of ASCII order.
  struct Case {
    const char* a;
    const char* b;
    int cmp;
    int cmpi;
  } cases[] = {
      {"abc", "abc", 0, 0},       {"abc", "ABC", -1, 0},     {"ABC", "abc", 1, 0},
      {"apple", "Banana", -1, -1}, {"Zoo", "apple", 1, 1},   {"ab", "abc", -1, -1},
      {"", "a", -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    // Only the sign of the answer counts, so it is reduced to -1, 0 or 1.
    EXPECT_EQ(lstrcmp(c.a, c.b) < 0 ? -1 : lstrcmp(c.a, c.b) > 0, c.cmp);
    EXPECT_EQ(lstrcmpi(c.a, c.b) < 0 ? -1 : lstrcmpi(c.a, c.b) > 0, c.cmpi);
  }
}

}  // namespace
