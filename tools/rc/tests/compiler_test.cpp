// The resource compiler on small scripts: what it makes of them, and where it says they are wrong.
#include "compile.h"

#include "resource/decode.h"
#include "resource/image.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
namespace res = platform::resource;

// Gives each test a folder of its own, in which it writes its scripts, headers and pictures before
// compiling. The folder is needed because includes and pictures are looked up as real files.
class Scripts : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests apart when several run at once.
    dir_ = fs::path(::testing::TempDir()) / ("lkrc_test_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted run with the same process id may have left.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path Write(const std::string& name, const std::string& text) {
    fs::path file = dir_ / name;
    // Binary mode keeps the picture bytes as they are. The stream is a temporary, so the file is
    // closed before the path is returned.
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }

  // A 2 x 2 picture of 24 bits per pixel.
  fs::path WriteBmp(const std::string& name) {
    std::string bmp = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0};
    // Two pixels take 6 bytes, padded to 8 per row. Two rows make 16, and with 54 bytes of headers
    // that gives 70. The pixels are all zero.
    bmp.resize(70, '\0');
    return Write(name, bmp);
  }

  // The script is always test.rc, the name that the error tests look for.
  lkrc::Compiled Compile(const std::string& script) { return lkrc::CompileScript(Write("test.rc", script), {}); }

  // The result refers into compiled, so pass a named object when keeping it. An empty list ends
  // the test through the exception from at().
  const lkrc::Resource& Only(const lkrc::Compiled& compiled) {
    EXPECT_EQ(compiled.resources.size(), 1u);
    return compiled.resources.at(0);
  }

  fs::path dir_;
};

// A header meant for C++ has to be usable from a script, so this one mixes defines with code,
// comments, a macro with arguments and a define inside a string.
TEST_F(Scripts, HeadersGiveTheirDefinesAndNothingElse) {
  Write("ids.h",
        "#pragma once\n"
        "#include <win16/types.h>\n"
        "#define IDD_MAIN (IDD_BASE + 1)   // defined before its base\n"
        "#define IDD_BASE 0x100\n"
        "#define CAPTION_TEXT \"Main \\\"one\\\"\"\n"
        "#define TWICE(x) ((x) * 2)\n"
        "#define LONG_ID \\\n  42\n"
        "/* #define IDD_MAIN 7 */\n"
        "namespace ids { constexpr int kOther = 3; const char* s = \"#define IDD_MAIN 9\"; }\n"
        "template <class T> struct Holder { T value; };\n");
  // The dialog uses each define once: as its name, its width and its caption. The height tests
  // that subtraction groups from the left.
  auto compiled = Compile(
      "#include \"ids.h\"\n"
      "IDD_MAIN DIALOG 0, 0, LONG_ID, 10 - 2 - 1\n"
      "CAPTION CAPTION_TEXT\n"
      "BEGIN\n"
      "END\n");
  const lkrc::Resource& dialog = Only(compiled);
  // IDD_BASE is 0x100 and is defined after IDD_MAIN, so the value can only come from expanding
  // names at their use. The 7 and the 9 in the comment and the string must not count.
  EXPECT_EQ(dialog.name.number, 0x101);
  auto parsed = res::DecodeDialog(dialog.bytes);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->caption, "Main \"one\"");
  EXPECT_EQ(parsed->cx, 42);
  EXPECT_EQ(parsed->cy, 7);
  // No STYLE line was given, so the caption adds WS_CAPTION to the defaults.
  EXPECT_EQ(parsed->style, WS_POPUP | WS_BORDER | WS_SYSMENU | WS_CAPTION);
  // The script itself and ids.h; the header in angle brackets is not counted.
  EXPECT_EQ(compiled.dependencies.size(), 2u);
}

TEST_F(Scripts, ExpressionsFollowTheUsualPrecedence) {
  auto compiled = Compile(
      "1 DIALOG 0, 0, 1, 1 STYLE 0\n"
      "BEGIN\n"
      "  CONTROL \"\", (2 + 3) | 0x10, \"C\", ~0xFFFF0000 & 0xF0 | 1, -(3 - 5), 1 - -1, 1, 1\n"
      "END\n");
  auto parsed = res::DecodeDialog(Only(compiled).bytes);
  ASSERT_TRUE(parsed);
  ASSERT_EQ(parsed->items.size(), 1u);
  // 2 + 3 is 5, and 5 | 0x10 is 0x15.
  EXPECT_EQ(parsed->items[0].id, 0x15);
  // ~0xFFFF0000 is 0xFFFF, & 0xF0 leaves 0xF0, and | 1 makes 0xF1. The child and visible bits come
  // from the defaults of CONTROL.
  EXPECT_EQ(parsed->items[0].style, WS_CHILD | WS_VISIBLE | 0xF1);
  EXPECT_EQ(parsed->items[0].x, 2);
  // 1 - -1: the second minus belongs to the number.
  EXPECT_EQ(parsed->items[0].y, 2);
  // STYLE 0 replaces the default dialog style, and with no caption or font nothing is added to it.
  EXPECT_EQ(parsed->style, 0u);
}

TEST_F(Scripts, StringsShareBlocksOfSixteen) {
  // Ids 15 and 16 lie on either side of a block border, and 17 comes from a second table to show
  // that tables are merged. It also covers the braces and the optional comma.
  auto compiled = Compile("STRINGTABLE BEGIN 15 \"a\" 16 \"b\" END\nSTRINGTABLE { 17, \"c\" }\n");
  ASSERT_EQ(compiled.resources.size(), 2u);
  EXPECT_EQ(compiled.resources[0].name.number, 1);
  EXPECT_EQ(compiled.resources[1].name.number, 2);
  // 17 is slot 1 of block 2, since 17 % 16 is 1.
  auto c = res::StringInBlock(compiled.resources[1].bytes, 1);
  ASSERT_TRUE(c);
  EXPECT_EQ(std::string(c->begin(), c->end()), "c");
}

// Two scripts compiled into one module may both carry a message they share, in the same words.
TEST_F(Scripts, AStringGivenTwiceInTheSameWordsIsOneString) {
  auto compiled = Compile("STRINGTABLE { 5 \"Data input error!\" }\nSTRINGTABLE { 5 \"Data input error!\" }\n");
  ASSERT_EQ(compiled.resources.size(), 1u);
  auto five = res::StringInBlock(compiled.resources[0].bytes, 5);
  ASSERT_TRUE(five);
  EXPECT_EQ(std::string(five->begin(), five->end()), "Data input error!");
}

TEST_F(Scripts, DependenciesNameHeadersAndPictures) {
  Write("ids.h", "#define PIC 5\n");
  WriteBmp("pic.bmp");
  auto compiled = Compile("#include \"ids.h\"\nPIC BITMAP \"pic.bmp\"\n");
  // The script, the header and the picture.
  ASSERT_EQ(compiled.dependencies.size(), 3u);
  std::string rule = lkrc::DependencyRule("out.cpp", compiled.dependencies);
  // Finding the text at position 0 means that the rule starts with its target.
  EXPECT_EQ(rule.rfind("out.cpp:", 0), 0u);
  EXPECT_NE(rule.find("ids.h"), std::string::npos);
  EXPECT_NE(rule.find("pic.bmp"), std::string::npos);
}

// Bytes cut short anywhere are refused, never read past their end.
TEST_F(Scripts, ReadersRefuseCutBytes) {
  WriteBmp("pic.bmp");
  // One resource of each kind that the lambda below can decode. String 15 fills the last slot of
  // its block, so a cut at any byte must affect it; an earlier slot could still be readable after
  // a cut behind it.
  auto compiled = Compile(
      "1 DIALOG 0, 0, 10, 10 CAPTION \"c\" FONT 8, \"Helv\" MENU M\n"
      "BEGIN\n  LTEXT \"a\", 1, 0, 0, 1, 1\n  ICON 5, 2, 0, 0\nEND\n"
      "M MENU { POPUP \"&File\" { MENUITEM \"&New\", 1 } MENUITEM \"x\", 2 }\n"
      "A ACCELERATORS { VK_F1, 1, VIRTKEY\n \"a\", 2 }\n"
      "1 BITMAP \"pic.bmp\"\n"
      "1 CURSOR \"pic.bmp\", 1, 1\n"
      "STRINGTABLE { 15 \"last\" }\n");
  ASSERT_EQ(compiled.resources.size(), 6u);
  // Picks the reader by type. An unexpected type counts as a failure to decode.
  auto decodes = [](const lkrc::Resource& resource, std::span<const BYTE> bytes) {
    switch (resource.type) {
      case lkrc::format::Type::Dialog: return res::DecodeDialog(bytes).has_value();
      case lkrc::format::Type::Menu: return res::DecodeMenu(bytes).has_value();
      case lkrc::format::Type::Accelerator: return res::DecodeAccelerators(bytes).has_value();
      case lkrc::format::Type::Bitmap: return res::DecodeBitmap(bytes).has_value();
      case lkrc::format::Type::Cursor: return res::DecodeCursor(bytes).has_value();
      case lkrc::format::Type::String: return res::StringInBlock(bytes, 15).has_value();
      default: return false;
    }
  };
  for (const lkrc::Resource& resource : compiled.resources) {
    SCOPED_TRACE(static_cast<int>(resource.type));
    std::span<const BYTE> bytes = resource.bytes;
    EXPECT_TRUE(decodes(resource, bytes));
    // Tries every shorter length, from nothing to one byte less than the whole.
    for (std::size_t size = 0; size < bytes.size(); ++size) EXPECT_FALSE(decodes(resource, bytes.first(size))) << size;
  }
  auto dialog = res::DecodeDialog(compiled.resources[0].bytes);
  // ICON 5 refers to its picture by number, so the item's text must come back as a number and not
  // as "5".
  EXPECT_EQ(dialog->items[1].text, (res::ResourceId{5, ""}));

  std::span<const BYTE> image = compiled.image;
  res::ResourceId bitmap{1, ""};
  ASSERT_TRUE(res::FindInImage(image, lkrc::format::Type::Bitmap, bitmap));
  // A cut image may still yield the bitmap when the cut falls behind it, so a find is allowed
  // here. What must hold is that the bytes found end within the part that was passed.
  for (std::size_t size = 0; size < image.size(); ++size) {
    auto found = res::FindInImage(image.first(size), lkrc::format::Type::Bitmap, bitmap);
    if (found) {
      EXPECT_LE(found->data() + found->size(), image.data() + size);
    }
  }
}

// A script that must fail, the line the error must name, counted from 1, and a piece of its
// message.
struct BadScript {
  const char* script;
  int line;
  const char* message;
};

TEST_F(Scripts, ErrorsSayWhereAndWhat) {
  WriteBmp("pic.bmp");
  Write("notbmp.bmp", "GIF89a, not a bitmap at all, but long enough to have a header.........");
  Write("part.rc", "\n\n1 WIDGET\n");
  // Messages are matched in part, which lets the duplicate cases stop before the location of the
  // first definition. For a missing END the expected line is that of the last token, 3, since
  // there is nothing after it to point at.
  const BadScript cases[] = {
      {"1 WIDGET\n", 1, "unknown resource type 'WIDGET'"},
      {"1 DIALOG 0, 0 10, 10\nBEGIN\nEND\n", 1, "expected ',', found '10'"},
      {"1 DIALOG 0, 0, 10, 10\nBEGIN\n  EDITTEXT IDC_MISSING, 1, 1, 1, 1\nEND\n", 3, "'IDC_MISSING' is not defined"},
      {"1 DIALOG 0, 0, 10, 10\nBEGIN\n  SLIDER 1, 1, 1, 1, 1\nEND\n", 3, "unknown control 'SLIDER'"},
      {"1 DIALOG 0, 0, 40000, 10\nBEGIN\nEND\n", 1, "width 40000 is out of range"},
      {"1 DIALOG 0, 0, 10, 10\nCAPTION \"Open\nBEGIN\nEND\n", 2, "unterminated string"},
      {"STRINGTABLE\nBEGIN\n  1 \"bad \\q escape\"\nEND\n", 3, "unknown escape '\\q'"},
      {"1 MENU\nBEGIN\n  MENUITEM \"a\", 1\n", 3, "missing END"},
      {"1 MENU\nBEGIN\n  POPUP \"&File\"\n  BEGIN\n  END\nEND\n", 3, "popup '&File' has no items"},
      {"1 MENU\nBEGIN\n  MENUITEM \"a\", 1, BOLD\nEND\n", 3, "unknown menu option 'BOLD'"},
      {"A MENU { MENUITEM \"a\", 1 }\n\na menu { MENUITEM \"b\", 2 }\n", 3, "resource 'a' is defined twice (first at"},
      {"STRINGTABLE { 5 \"a\"\n 5 \"b\" }\n", 2, "string 5 is defined twice"},
      {"K ACCELERATORS\nBEGIN\n  VK_F1, 901\nEND\n", 3, "virtual key VK_F1 needs VIRTKEY"},
      {"K ACCELERATORS\nBEGIN\n  \"a\", 901, SHIFT\nEND\n", 3, "SHIFT and CONTROL need VIRTKEY"},
      {"K ACCELERATORS\nBEGIN\n  \"ab\", 901\nEND\n", 3, "one character or '^' and a letter"},
      {"#include \"missing.h\"\n", 1, "can't find include file 'missing.h'"},
      {"#define AREA(w, h) ((w) * (h))\n", 1, "macros with arguments are not supported"},
      {"#include \"part.rc\"\n", 3, "unknown resource type 'WIDGET'"},
      {"\n1 BITMAP \"absent.bmp\"\n", 2, "can't open picture"},
      {"1 BITMAP \"notbmp.bmp\"\n", 1, "'notbmp.bmp' can't be used: not a BMP file"},
      {"1 CURSOR \"pic.bmp\", 2, 0\n", 1, "the hot spot lies outside the picture"},
      {"0 BITMAP \"pic.bmp\"\n", 1, "resource number 0 is not between 1 and 65535"},
      {"1 DIALOG 0, 0, 10, 10 @\n", 1, "unexpected character '@'"},
      {"\n#ifdef FULL\n1 MENU { MENUITEM \"a\", 1 }\n#endif\n", 2, "unsupported directive '#ifdef'"},
  };
  for (const BadScript& c : cases) {
    SCOPED_TRACE(c.script);
    try {
      Compile(c.script);
      // Reached only if nothing was thrown; without it a script that compiles would pass
      // unnoticed.
      ADD_FAILURE() << "compiled";
    } catch (const lkrc::ScriptError& error) {
      EXPECT_EQ(error.Where().line, c.line);
      EXPECT_NE(error.Message().find(c.message), std::string::npos) << error.Message();
      // The one case that includes part.rc must blame that file, all others the script.
      std::string expectedFile = std::string(c.script).find("part.rc") != std::string::npos ? "part.rc" : "test.rc";
      EXPECT_EQ(fs::path(*error.Where().file).filename(), expectedFile);
    }
  }
}

// The build runs the tool itself: a bad script fails it with the place and the reason.
TEST_F(Scripts, TheToolFailsWithFileAndLine) {
  fs::path script = Write("bad.rc", "STRINGTABLE\nBEGIN\n  7 \"seven\"\n  8\nEND\n");
  fs::path output = dir_ / "out.cpp";
  fs::path errors = dir_ / "errors.txt";
  std::string command = std::string(LKRC_PATH) + " -o " + output.string() + " " + script.string() + " 2> " + errors.string();
  EXPECT_NE(std::system(command.c_str()), 0);
  std::ifstream in(errors);
  std::string message((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The whole output is compared, so the tool may print nothing else. The form file:line: error:
  // is the one compilers use.
  EXPECT_EQ(message, script.string() + ":5: error: expected the string in quotes\n");
  // A failed run must leave no output file behind, or a build could take it for a finished one.
  EXPECT_FALSE(fs::exists(output));

  fs::path good = Write("good.rc", "STRINGTABLE { 7 \"seven\" }\n");
  // The same output path is used again, so the text read below can only come from this run.
  command = std::string(LKRC_PATH) + " --symbol my_resources -o " + output.string() + " " + good.string();
  EXPECT_EQ(std::system(command.c_str()), 0);
  std::ifstream source(output);
  std::string text((std::istreambuf_iterator<char>(source)), std::istreambuf_iterator<char>());
  // The name given with --symbol must appear as an exported function with C linkage.
  EXPECT_NE(text.find("extern \"C\" __attribute__((visibility(\"default\"))) const unsigned char* my_resources("),
            std::string::npos);
}

}  // namespace
