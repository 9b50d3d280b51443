// Resources compiled into a module, found through the module loaded by name.
#include <win16/kernel.h>
#include <win16/resource.h>

#include "resource/templates.h"
#include "sample_ids.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::resource;

// Loads libraries by file name and reads resources through the handles this gives, by the Windows
// calls and by the parsed forms. The cases check that a lookup stays within the module it is
// given, that neither a linked module nor the executable fills a gap, and what old handles answer
// after FreeLibrary.
TEST(ModuleResources, AreFoundInTheModuleLoadedByName) {
  HINSTANCE module = LoadLibrary("rtestmod.dll");
  // LoadLibrary reports an error as a value below 32, so a test against 0 alone would let error
  // codes pass.
  ASSERT_GE(module, 32);
  char buffer[64];
  EXPECT_EQ(LoadString(module, IDS_CANT_RUN, buffer, sizeof buffer), 21);
  EXPECT_STREQ(buffer, "The module's own text");
  auto dialog = FindDialog(module, MAKEINTRESOURCE(IDD_OPTIONS));
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->caption, "From the module");
  ASSERT_EQ(dialog->items.size(), 1u);
  EXPECT_EQ(dialog->items[0].style, WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP);
  FreeLibrary(module);
}

// A module's dependencies are other modules: their resources are not its own.
TEST(ModuleResources, AreNotBorrowedFromALinkedModule) {
  HINSTANCE user = LoadLibrary("RTESTUSE.dll");
  ASSERT_GE(user, 32);
  // The old text proves that a failed LoadString empties the buffer instead of leaving it alone.
  char buffer[64] = "old";
  EXPECT_EQ(LoadString(user, IDS_CANT_RUN, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_FALSE(FindDialog(user, MAKEINTRESOURCE(IDD_OPTIONS)));
  EXPECT_EQ(FindResource(user, MAKEINTRESOURCE(IDD_OPTIONS), RT_DIALOG), 0);
  FreeLibrary(user);
}

TEST(ModuleResources, HandlesFindNothingOnceTheModuleIsGone) {
  HINSTANCE module = LoadLibrary("RTESTMOD.dll");
  ASSERT_GE(module, 32);
  HRSRC found = FindResource(module, MAKEINTRESOURCE(IDD_OPTIONS), RT_DIALOG);
  ASSERT_NE(found, 0);
  HGLOBAL loaded = LoadResource(module, found);
  ASSERT_NE(LockResource(loaded), nullptr);
  EXPECT_EQ(LoadResource(0, found), 0);  // found in another module
  FreeLibrary(module);
  // Both handles are still held, but what they named went with the module.
  EXPECT_EQ(LockResource(loaded), nullptr);
  EXPECT_EQ(SizeofResource(module, found), 0u);
  EXPECT_EQ(FreeResource(loaded), 0);
}

TEST(ModuleResources, TheExecutableHasNone) {
  char buffer[8] = "old";
  EXPECT_EQ(LoadString(0, IDS_CANT_RUN, buffer, sizeof buffer), 0);
  EXPECT_FALSE(FindDialog(0, MAKEINTRESOURCE(IDD_OPTIONS)));
}

}  // namespace
