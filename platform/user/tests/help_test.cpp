// Help requests: the help file's page, the keyword's anchor, and nothing shown headless.
#include <win16/session.h>
#include <win16/user.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using platform::help::LastHelpRequest;
namespace fs = std::filesystem;

// WinHelp takes the keyword's address through its integer parameter, so the text must stay alive
// until the call returns.
LPARAM Keyword(const char* text) { return reinterpret_cast<LPARAM>(text); }

class HelpTest : public ::testing::Test {
 protected:
  // A task without a module of its own: its programs' directory is the test executable's.
  const fs::path helpDir_ = fs::read_symlink("/proc/self/exe").parent_path() / "help";
  platform::ScopedTask task_;
};

TEST_F(HelpTest, AKeywordOpensTheProgramsPageAtItsEncodedAnchor) {
  fs::create_directories(helpDir_);
  std::ofstream(helpDir_ / "tivrel.html") << "<html></html>";
  struct Case {
    const char* keyword;
    const char* anchor;
  };
  // The page name is the help file's in lower case with .html. In the anchor, blanks, quotes,
  // semicolons and a # from the keyword become percent codes, while - and ~ stay. The one bare #
  // is therefore the one that starts the anchor.
  for (const Case& c : {Case{"about", "#about"}, Case{"auto backup", "#auto%20backup"},
                        Case{"x'; rm -rf ~ #", "#x%27%3B%20rm%20-rf%20~%20%23"}}) {
    ASSERT_TRUE(WinHelp(0, "Tivrel.HLP", HELP_KEY, Keyword(c.keyword)));
    const auto request = LastHelpRequest();
    EXPECT_EQ(request.command, HELP_KEY);
    EXPECT_EQ(request.keyword, c.keyword);
    EXPECT_EQ(request.page, (helpDir_ / "tivrel.html").string());
    EXPECT_EQ(request.url, "file://" + request.page + c.anchor);
    EXPECT_FALSE(request.shown);  // headless
  }
  fs::remove(helpDir_ / "tivrel.html");
}

TEST_F(HelpTest, TheIndexHasNoAnchorAFileWithADirectoryKeepsItAndQuitIsKept) {
  ASSERT_TRUE(WinHelp(0, "docs\\Plenar.HLP", HELP_INDEX, 0));
  // The backslash becomes a directory separator, and the relative path is resolved against the
  // current directory instead of the programs' help directory. The request succeeds although the
  // test creates no such page.
  const std::string page = (fs::current_path() / "docs" / "plenar.html").string();
  EXPECT_EQ(LastHelpRequest().page, page);
  EXPECT_EQ(LastHelpRequest().url, "file://" + page);
  ASSERT_TRUE(WinHelp(0, "Tivrel.HLP", HELP_QUIT, 0));
  EXPECT_EQ(LastHelpRequest().command, HELP_QUIT);
  EXPECT_EQ(LastHelpRequest().page, "");
}

TEST_F(HelpTest, RequestsWithoutAFileOrKeywordOrOfAnotherKindAreRefused) {
  ASSERT_TRUE(WinHelp(0, "Tivrel.HLP", HELP_KEY, Keyword("goto")));
  EXPECT_FALSE(WinHelp(0, "Tivrel.HLP", HELP_KEY, 0));
  EXPECT_FALSE(WinHelp(0, nullptr, HELP_INDEX, 0));
  EXPECT_FALSE(WinHelp(0, "", HELP_KEY, Keyword("goto")));
  EXPECT_FALSE(WinHelp(0, "Tivrel.HLP", 1, 0));  // contexts by number: none here
  // A refused request must leave the last accepted one in place, which is why the test first makes
  // a good request for this keyword.
  EXPECT_EQ(LastHelpRequest().keyword, "goto");
}

}  // namespace
