// Save through another name of a file: a symbolic link (or a chain of them)
// keeps being a link and the file it names gets the new bytes; every name
// of a hard-linked file sees them.
#include <QTemporaryDir>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "board/board_set.h"
#include "document/board_document.h"
#include "platform/scripted_platform.h"
#include "commands/document_commands.h"
#include "commands/environment.h"
#include "tests/file_support.h"
#include "tests/link_cases.h"

namespace {

namespace fs = std::filesystem;

TEST(SaveThroughLinks, TheFileALinkNamesGetsTheBytesAndTheLinkStays) {
  platform::ScriptedBackend ui;
  platform::ScriptedBackend::Scope scope(ui);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const fs::path folder = dir.path().toStdString();
  // The backups go elsewhere: the cases compare the folder's files.
  QTemporaryDir data;
  Environment env = Environment::in_folder(data.path());
  Document doc;
  doc.new_blank();
  const std::string old_bytes = set_bytes(doc.boards());
  doc.current_board()->cell(7) = 0x23;
  const std::string new_bytes = set_bytes(doc.boards());

  std::string no_symlinks;
  const auto cases = link_cases::make(folder, old_bytes, no_symlinks);
  for (const link_cases::LinkCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto before = link_cases::tree(folder);
    doc.set_document(c.write.string());
    doc.mark_modified();
    EXPECT_TRUE(save_board_set(doc, env));
    EXPECT_TRUE(ui.errors.empty()) << ui.errors.front();
    // The document stays the name the user chose.
    EXPECT_EQ(doc.current_file(), c.write.string());
    EXPECT_FALSE(doc.modified());
    link_cases::expect_written(c, new_bytes, folder, before);
  }
  if (!no_symlinks.empty()) GTEST_SKIP() << "only the hard link was tried: this system made no symbolic link (" << no_symlinks << ")";
}

}  // namespace
