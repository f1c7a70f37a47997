#include <gtest/gtest.h>

#include <string>

#include "platform/scripted_platform.h"
#include "document/document.h"

namespace {

class DocumentTest : public ::testing::Test {
 protected:
  platform::ScriptedBackend ui;
  platform::ScriptedBackend::Scope scope{ui};

  void SetUp() override { reset_document(); }
  void TearDown() override { reset_document(); }
};

TEST_F(DocumentTest, TheTitleHasFourForms) {
  const struct {
    std::string path;
    bool edited;
    std::string title;
  } cases[] = {
      {"", false, "Zelm-Ed"},
      {"", true, "Zelm-Ed *"},
      {"/home/chief/boards/castle.zbd", false, "Zelm-Ed  -  castle.zbd"},
      {"/home/chief/boards/castle.zbd", true, "Zelm-Ed  -  castle.zbd *"},
  };
  for (const auto& c : cases) {
    set_document(c.path);
    if (c.edited) mark_modified();
    EXPECT_EQ(ui.current_title, c.title);
    EXPECT_EQ(modified, c.edited ? 1 : 0);
    EXPECT_EQ(current_file, c.path);
  }
}

TEST_F(DocumentTest, TheMarkIsAppendedOnceAndRemovedExactly) {
  set_document("/b/castle.zbd");
  mark_modified();
  mark_modified();
  EXPECT_EQ(ui.current_title, "Zelm-Ed  -  castle.zbd *");
  clear_modified();
  EXPECT_EQ(ui.current_title, "Zelm-Ed  -  castle.zbd");
  EXPECT_EQ(modified, 0);
  clear_modified();
  EXPECT_EQ(ui.current_title, "Zelm-Ed  -  castle.zbd") << "no mark, nothing to cut";
}

TEST_F(DocumentTest, NamingTheDocumentByItsOwnFileKeepsIt) {
  set_document("/b/castle.zbd");
  mark_modified();
  ui.current_title = "stale";
  set_document(current_file);
  EXPECT_EQ(current_file, "/b/castle.zbd");
  EXPECT_EQ(ui.current_title, "Zelm-Ed  -  castle.zbd");
  EXPECT_EQ(modified, 0);
}

TEST_F(DocumentTest, NoFileOnAModifiedDocumentGivesTheBareTitle) {
  set_document("/b/castle.zbd");
  mark_modified();
  set_document("");
  EXPECT_EQ(ui.current_title, "Zelm-Ed");
  EXPECT_EQ(current_file, "");
  EXPECT_EQ(modified, 0);
}

TEST_F(DocumentTest, LongPathsAreNeverCut) {
  const std::string name(250, 'n');
  std::string path;
  for (int i = 0; i < 8; ++i) path += "/" + std::string(120, 'd');
  path += "/" + name + ".zbd";
  set_document(path);
  mark_modified();
  EXPECT_EQ(current_file, path);
  EXPECT_EQ(ui.current_title, "Zelm-Ed  -  " + name + ".zbd *");
  clear_modified();
  EXPECT_EQ(ui.current_title, "Zelm-Ed  -  " + name + ".zbd");
}

}  // namespace
