// The settings file beside the program: what start-up makes of it and what
// shutdown writes into it, in a temporary program folder.
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/file_support.h"

#include "board/board_set.h"
#include "files/board_set_file.h"
#include "panes/board_drawing.h"
#include "platform/scripted_platform.h"
#include "document/document.h"
#include "shell/document_commands.h"
#include "shell/settings.h"

namespace {

namespace fs = std::filesystem;

class SettingsTest : public ::testing::Test {
 protected:
  platform::ScriptedBackend ui;
  platform::ScriptedBackend::Scope scope{ui};
  QTemporaryDir dir;
  std::string folder;

  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    folder = dir.path().toStdString() + "/";
    set_program_dir_for_tests(folder);
    restart();
  }
  void TearDown() override {
    restart();
    set_program_dir_for_tests(std::nullopt);
  }
  // The editor's state as a fresh process has it.
  void restart() {
    free_boards();
    reset_document();
    ui.current_title = "Zelm-Ed";
    zoom = 4;
  }
  std::string ini() { return folder + "zelm-ed.ini"; }

  // castle.zbd with two boards, the document's file.
  std::string castle_with_two_boards() {
    const std::string castle = folder + "castle.zbd";
    free_boards();
    append_board();
    current_board->bonus_flags = 0x21;
    append_board();
    current_board->cells[3] = 0x14;
    put_file(castle, set_bytes());
    return castle;
  }
};

TEST_F(SettingsTest, FirstStartGivesOneBlankBoardAndShutdownWritesTheFile) {
  load_settings();
  EXPECT_TRUE(is_blank_single_board());
  EXPECT_EQ(current_file, "");
  EXPECT_EQ(modified, 0);
  EXPECT_EQ(ui.current_title, "Zelm-Ed");
  EXPECT_EQ(zoom, 4);
  EXPECT_TRUE(ui.log.empty());

  save_settings();
  EXPECT_EQ(file_bytes(ini()), "[general]\ncurfile=\nzoom=4\n");
}

TEST_F(SettingsTest, TheFileAndZoomComeBackAfterARestart) {
  const std::string castle = castle_with_two_boards();
  const std::string bytes = set_bytes();
  set_document(castle);
  zoom = 10;
  save_settings();
  EXPECT_EQ(file_bytes(ini()), "[general]\ncurfile=" + castle + "\nzoom=10\n");

  restart();
  load_settings();
  EXPECT_EQ(set_bytes(), bytes);
  EXPECT_EQ(current_file, castle);
  EXPECT_EQ(modified, 0);
  EXPECT_EQ(ui.current_title, "Zelm-Ed  -  castle.zbd");
  EXPECT_EQ(zoom, 10);
}

TEST_F(SettingsTest, ARememberedFileThatCannotBeReadGivesTheReadersOutcome) {
  struct Case {
    const char* name;
    std::optional<std::string> content;  // nullopt: the file is gone
    bool blank;                          // else no board at all
    std::string file_after;              // "=": the remembered path
    std::vector<std::string> errors;
  };
  const Case cases[] = {
      {"file gone", std::nullopt, true, "", {}},
      {"too short for the count", std::string("\x01", 1), false, "=", {}},
      {"boards cut short", std::string("\x00\x01\x00", 3), true, "", {"That's not a good file, chief."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    ui.errors.clear();
    const std::string remembered = folder + "remembered.zbd";
    fs::remove(remembered);
    if (c.content) put_file(remembered, *c.content);
    put_file(ini(), "[general]\ncurfile=" + remembered + "\nzoom=8\n");

    load_settings();
    if (c.blank)
      EXPECT_TRUE(is_blank_single_board());
    else
      EXPECT_EQ(current_board, nullptr);
    EXPECT_EQ(current_file, c.file_after == "=" ? remembered : c.file_after);
    EXPECT_EQ(ui.current_title, "Zelm-Ed");
    EXPECT_EQ(ui.errors, c.errors);
    EXPECT_EQ(zoom, 8);
  }
  save_settings();
  EXPECT_EQ(file_bytes(ini()), "[general]\ncurfile=\nzoom=8\n");
}

TEST_F(SettingsTest, ZoomIsReadAsAnIntegerCutToEightBitsAndKeptInItsRange) {
  const std::pair<std::optional<std::string>, int> cases[] = {
      {"8", 8},     {"12", 12},   {"4", 4},   {std::nullopt, 4}, {"", 4},    {"abc", 4}, {"260", 4},
      {"264", 8},   {"3", 4},     {"13", 4},  {"0", 4},          {"+6", 6},  {"7x", 7},  {"-248", 8},
      {"-8", 4},    {"4294967305", 9},
  };
  for (const auto& [text, level] : cases) {
    SCOPED_TRACE(text.value_or("(absent)"));
    restart();
    put_file(ini(), text ? "[general]\nzoom=" + *text + "\n" : "[general]\n");
    load_settings();
    EXPECT_EQ(zoom, level);
  }
}

TEST_F(SettingsTest, WritingKeepsEverythingElseInTheFile) {
  put_file(ini(),
           "; the editor's settings\r\n"
           "[window]\r\n"
           "curfile=not ours\r\n"
           "\r\n"
           "[General]\r\n"
           "ZOOM=6\r\n"
           "; the last file\r\n"
           "curfile=old.zbd\r\n"
           "other=kept\r\n"
           "[more]\r\n"
           "a=b\r\n");
  current_file = "/boards/castle.zbd";
  zoom = 12;
  save_settings();
  EXPECT_EQ(file_bytes(ini()),
            "; the editor's settings\r\n"
            "[window]\r\n"
            "curfile=not ours\r\n"
            "\r\n"
            "[General]\r\n"
            "zoom=12\r\n"
            "; the last file\r\n"
            "curfile=/boards/castle.zbd\r\n"
            "other=kept\r\n"
            "[more]\r\n"
            "a=b\r\n");
}

TEST_F(SettingsTest, WithoutAProgramFolderNothingIsReadOrWritten) {
  put_file(ini(), "[general]\nzoom=8\n");
  set_program_dir_for_tests("");
  load_settings();
  EXPECT_EQ(current_board, nullptr);
  EXPECT_EQ(zoom, 4);
  zoom = 6;
  save_settings();
  EXPECT_EQ(file_bytes(ini()), "[general]\nzoom=8\n");
}

TEST_F(SettingsTest, ASettingsFileThatCannotBeWrittenIsPassedOverSilently) {
  fs::create_directory(ini());  // a folder where the file should be
  save_settings();
  EXPECT_TRUE(fs::is_directory(ini()));

  set_program_dir_for_tests(folder + "gone/");
  save_settings();
  EXPECT_FALSE(fs::exists(folder + "gone"));

  // A full disk leaves the old file whole, not cut short.
  if (!file_size_cap_available) GTEST_SKIP() << "this system has no per-process file size limit to fill a disk with";
  set_program_dir_for_tests(folder + "full/");
  fs::create_directory(folder + "full");
  const std::string old_text = "[general]\ncurfile=\nzoom=4\n";
  put_file(folder + "full/zelm-ed.ini", old_text);
  current_file = folder + std::string(100, 'x') + ".zbd";
  {
    FileSizeLimit limit(old_text.size());
    save_settings();
  }
  EXPECT_EQ(file_bytes(folder + "full/zelm-ed.ini"), old_text);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder + "full"), fs::directory_iterator()), 1);
  EXPECT_TRUE(ui.log.empty());
}

TEST_F(SettingsTest, AProgramFolderOf259CharactersStillHoldsItsSettings) {
  std::string long_folder = folder;
  while (259 - long_folder.size() > 101) long_folder += std::string(100, 'd') + "/";
  long_folder += std::string(259 - long_folder.size() - 1, 'e') + "/";
  ASSERT_EQ(long_folder.size(), 259u);
  fs::create_directories(long_folder);
  set_program_dir_for_tests(long_folder);

  const std::string castle = castle_with_two_boards();
  set_document(castle);
  zoom = 9;
  save_settings();
  ASSERT_TRUE(fs::exists(long_folder + "zelm-ed.ini"));

  restart();
  load_settings();
  EXPECT_EQ(current_file, castle);
  EXPECT_EQ(zoom, 9);
}

}  // namespace
