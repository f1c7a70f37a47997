// The document: its file, its unsaved-changes mark as the title shows it,
// and "modified" as the history's distance from the saved state.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <string>

#include "document/board_document.h"
#include "document/document_title.h"
#include "platform/platform.h"

namespace {

class DocumentTest : public ::testing::Test {
 protected:
  Document doc;
  std::string title() const {
    const std::string& file = doc.current_file();
    return document_title(file.empty() ? std::string() : platform::display_name(file), doc.modified());
  }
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
    doc.set_document(c.path);
    if (c.edited) doc.mark_modified();
    EXPECT_EQ(title(), c.title);
    EXPECT_EQ(doc.modified(), c.edited);
    EXPECT_EQ(doc.current_file(), c.path);
  }
}

TEST_F(DocumentTest, TheMarkComesOnceAndGoesWithASave) {
  QSignalSpy marks(&doc, &Document::modifiedChanged);
  doc.set_document("/b/castle.zbd");
  doc.mark_modified();
  doc.mark_modified();
  EXPECT_EQ(title(), "Zelm-Ed  -  castle.zbd *");
  EXPECT_EQ(marks.count(), 1);
  // A save names the document by its own file.
  doc.set_document(doc.current_file());
  EXPECT_EQ(doc.current_file(), "/b/castle.zbd");
  EXPECT_EQ(title(), "Zelm-Ed  -  castle.zbd");
  EXPECT_FALSE(doc.modified());
  EXPECT_EQ(marks.count(), 2);
}

TEST_F(DocumentTest, NoFileOnAModifiedDocumentGivesTheBareTitle) {
  doc.set_document("/b/castle.zbd");
  doc.mark_modified();
  doc.set_document("");
  EXPECT_EQ(title(), "Zelm-Ed");
  EXPECT_EQ(doc.current_file(), "");
  EXPECT_FALSE(doc.modified());
}

TEST_F(DocumentTest, LongPathsAreNeverCut) {
  const std::string name(250, 'n');
  std::string path;
  for (int i = 0; i < 8; ++i) path += "/" + std::string(120, 'd');
  path += "/" + name + ".zbd";
  doc.set_document(path);
  doc.mark_modified();
  EXPECT_EQ(doc.current_file(), path);
  EXPECT_EQ(title(), "Zelm-Ed  -  " + name + ".zbd *");
}

// "Modified" has one source: the history away from the saved state, or a
// mark that no step explains (a board that could not be made).
TEST_F(DocumentTest, ModifiedFollowsTheHistoryBackToTheSavedState) {
  doc.new_blank();
  EXPECT_FALSE(doc.modified());
  ASSERT_TRUE(doc.append_board());
  EXPECT_TRUE(doc.modified());
  ASSERT_TRUE(doc.undo());
  EXPECT_FALSE(doc.modified()) << "back where it was saved";
  ASSERT_TRUE(doc.redo());
  doc.set_document("/b/castle.zbd");  // saved here
  EXPECT_FALSE(doc.modified());
  ASSERT_TRUE(doc.undo());
  EXPECT_TRUE(doc.modified()) << "undo past the save";
  // A mark without a step goes when the saved state is reached again.
  ASSERT_TRUE(doc.redo());
  doc.mark_modified();
  EXPECT_TRUE(doc.modified());
  ASSERT_TRUE(doc.undo());
  ASSERT_TRUE(doc.redo());
  EXPECT_FALSE(doc.modified());
}

TEST_F(DocumentTest, AStrokeIsOneStepAndAStrokePaintedBackIsNone) {
  doc.new_blank();
  // A step to redo, which a stroke that changes nothing must keep.
  ASSERT_TRUE(doc.set_bonus_flags(0x21));
  ASSERT_TRUE(doc.undo());
  const unsigned stroke = doc.begin_stroke();
  EXPECT_TRUE(doc.paint(0, 0x10, stroke));
  EXPECT_TRUE(doc.modified()) << "the mark shows with the first cell";
  EXPECT_TRUE(doc.paint(1, 0x10, stroke));
  EXPECT_FALSE(doc.paint(1, 0x10, stroke)) << "a cell that holds the code already";
  EXPECT_TRUE(doc.paint(0, 0xFF, stroke));
  EXPECT_TRUE(doc.paint(1, 0xFF, stroke));
  doc.end_stroke();
  EXPECT_FALSE(doc.modified()) << "every cell is back";
  EXPECT_EQ(doc.history().count(), 1);
  EXPECT_TRUE(doc.history().canRedo());

  // Two presses are two steps; undo takes back the second alone.
  doc.paint(5, 0x11, doc.begin_stroke());
  const unsigned second = doc.begin_stroke();
  doc.paint(6, 0x12, second);
  doc.paint(5, 0x13, second);
  doc.end_stroke();
  EXPECT_EQ(doc.history().count(), 2);
  EXPECT_FALSE(doc.history().canRedo());
  doc.undo();
  EXPECT_EQ(doc.current_board()->cell(5), 0x11);
  EXPECT_EQ(doc.current_board()->cell(6), 0xFF);
  doc.redo();
  EXPECT_EQ(doc.current_board()->cell(5), 0x13);
  // Any other edit ends the stroke under way first.
  doc.paint(7, 0x14, doc.begin_stroke());
  ASSERT_TRUE(doc.append_board());
  EXPECT_EQ(doc.history().count(), 4);
  doc.undo();
  doc.undo();
  EXPECT_EQ(doc.board_at(0)->cell(7), 0xFF);
}

TEST_F(DocumentTest, ANewSetStartsANewHistory) {
  doc.new_blank();
  doc.append_board();
  doc.append_board();
  QSignalSpy replaced(&doc, &Document::setReplaced);
  doc.replace(std::vector<Board>(4, doc.set().make_board()));
  EXPECT_EQ(replaced.count(), 1);
  EXPECT_EQ(doc.count(), 4);
  EXPECT_EQ(doc.board_index(), 3) << "the last board is current";
  EXPECT_FALSE(doc.history().canUndo());
}

}  // namespace
