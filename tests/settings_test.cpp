// The settings file beside the program, or in the user's configuration
// folder: what start-up makes of it and what shutdown writes into it, in a
// temporary program folder and a temporary configuration folder.
#include <QByteArray>
#include <QDir>
#include <QObject>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/file_support.h"

#include "board/board_set.h"
#include "files/board_set_file.h"
#include "drawing/board_drawing.h"
#include "platform/scripted_platform.h"
#include "document/board_document.h"
#include "document/document_title.h"
#include "commands/document_commands.h"
#include "commands/environment.h"
#include "window/settings.h"

namespace {

namespace fs = std::filesystem;

class SettingsTest : public ::testing::Test {
 protected:
  platform::ScriptedBackend ui;
  platform::ScriptedBackend::Scope scope{ui};
  QTemporaryDir dir;
  std::string folder;
  // The user's configuration folder, in place of the system's.
  QTemporaryDir config_dir;
  std::string config;
  std::optional<QByteArray> old_config_home, old_home;
  // The program's folder and the user's configuration folder, in place of
  // the system's.
  Environment env;
  // The editor's document and zoom, as the main window holds them.
  std::unique_ptr<Document> doc;
  std::uint8_t zoom = 4;

  static std::optional<QByteArray> variable(const char* name) {
    if (!qEnvironmentVariableIsSet(name)) return std::nullopt;
    return qgetenv(name);
  }
  static void restore_env(const char* name, const std::optional<QByteArray>& value) {
    if (value)
      qputenv(name, *value);
    else
      qunsetenv(name);
  }

  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(config_dir.isValid());
    folder = dir.path().toStdString() + "/";
    config = config_dir.path().toStdString() + "/";
    old_config_home = variable("XDG_CONFIG_HOME");
    old_home = variable("HOME");
    env.config_dir = config_dir.path();
    env.program_dir = folder;
    restart();
  }
  void TearDown() override {
    restart();
    restore_env("XDG_CONFIG_HOME", old_config_home);
    restore_env("HOME", old_home);
  }
  // The file in the user's configuration folder.
  std::string user_ini() { return config + "zelm-ed/zelm-ed.ini"; }
  // A folder nobody can make a file in, root included: its path runs
  // through a regular file.
  std::string unwritable_folder() {
    put_file(folder + "plain-file", "");
    return folder + "plain-file/bin/";
  }
  // The editor's state as a fresh process has it: a new document whose
  // title follows it as the main window's does.
  void restart() {
    doc = std::make_unique<Document>();
    const auto update_title = [this] {
      const std::string& file = doc->current_file();
      platform::set_title(document_title(file.empty() ? std::string() : platform::display_name(file), doc->modified()));
    };
    QObject::connect(doc.get(), &Document::fileChanged, update_title);
    QObject::connect(doc.get(), &Document::modifiedChanged, update_title);
    ui.current_title = "Zelm-Ed";
    zoom = 4;
  }
  void load_settings() { ::load_settings(*doc, zoom, env); }
  void save_settings() { ::save_settings(*doc, zoom, env); }
  std::string settings_path() { return ::settings_path(env); }
  void set_document(const std::string& path) { doc->set_document(path); }
  std::string set_bytes() { return ::set_bytes(doc->boards()); }
  bool is_blank_single_board() { return ::is_blank_single_board(doc->boards()); }
  std::string ini() { return folder + "zelm-ed.ini"; }
  // The text of a settings file the editor makes: its lines end as the
  // system's text files do.
  static std::string new_file(std::string text) {
#ifdef _WIN32
    for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 2) text.insert(at, "\r");
#endif
    return text;
  }

  // castle.zbd with two boards, the document's file.
  std::string castle_with_two_boards() {
    const std::string castle = folder + "castle.zbd";
    doc->replace({});
    doc->append_board();
    doc->current_board()->bonus_flags = 0x21;
    doc->append_board();
    doc->current_board()->cell(3) = 0x14;
    put_file(castle, set_bytes());
    return castle;
  }
};

TEST_F(SettingsTest, FirstStartGivesOneBlankBoardAndShutdownWritesTheFile) {
  load_settings();
  EXPECT_TRUE(is_blank_single_board());
  EXPECT_EQ(doc->current_file(), "");
  EXPECT_FALSE(doc->modified());
  EXPECT_EQ(ui.current_title, "Zelm-Ed");
  EXPECT_EQ(zoom, 4);
  EXPECT_TRUE(ui.log.empty());

  save_settings();
  EXPECT_EQ(file_bytes(ini()), new_file("[general]\ncurfile=\nzoom=4\n"));
}

TEST_F(SettingsTest, TheFileAndZoomComeBackAfterARestart) {
  const std::string castle = castle_with_two_boards();
  const std::string bytes = set_bytes();
  set_document(castle);
  zoom = 10;
  save_settings();
  EXPECT_EQ(file_bytes(ini()), new_file("[general]\ncurfile=" + castle + "\nzoom=10\n"));

  restart();
  load_settings();
  EXPECT_EQ(set_bytes(), bytes);
  EXPECT_EQ(doc->current_file(), castle);
  EXPECT_FALSE(doc->modified());
  EXPECT_EQ(ui.current_title, "Zelm-Ed  -  castle.zbd");
  EXPECT_EQ(zoom, 10);
}

// Whatever the remembered path names, the editor starts with a board: a file
// it cannot read, or anything but a regular file (a folder, a pipe that would
// block the start, a device), gives one blank board and no file.
TEST_F(SettingsTest, ARememberedFileThatCannotBeReadGivesOneBlankBoard) {
#ifdef _WIN32
  GTEST_SKIP() << "named pipes, sockets and symbolic links are made the POSIX way";
#else
  struct Case {
    const char* name;
    std::string path;
    std::vector<std::string> errors;
  };
  const std::string remembered = folder + "remembered.zbd";
  std::vector<Case> cases = {
      {"too short for the count", remembered, {}},
      {"boards cut short", remembered, {"That's not a good file, chief."}},
      {"device", "/dev/null", {}},
  };
  for (const OddPath& p : odd_paths(folder)) cases.push_back({p.kind, p.path, {}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    ui.errors.clear();
    if (std::string(c.name) == "too short for the count") put_file(remembered, std::string("\x01", 1));
    if (std::string(c.name) == "boards cut short") put_file(remembered, std::string("\x00\x01\x00", 3));
    put_file(ini(), "[general]\ncurfile=" + c.path + "\nzoom=8\n");

    load_settings();
    EXPECT_TRUE(is_blank_single_board());
    EXPECT_EQ(doc->current_file(), "");
    EXPECT_FALSE(doc->modified());
    EXPECT_EQ(ui.current_title, "Zelm-Ed");
    EXPECT_EQ(ui.errors, c.errors);
    EXPECT_EQ(zoom, 8);
    // The next start does not try the path again.
    save_settings();
    EXPECT_EQ(file_bytes(ini()), "[general]\ncurfile=\nzoom=8\n");
  }
#endif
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
  set_document("/boards/castle.zbd");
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

// Notepad saves "Unicode" as UTF-16 with a byte-order mark, and UTF-8 with
// one: the file is read as text and written back whole in its own encoding,
// never with lines added in another.
TEST_F(SettingsTest, AFileSavedAsUtf16OrWithAMarkIsReadAndKeptInItsEncoding) {
  const std::string castle = castle_with_two_boards();
  const std::string bytes = set_bytes();
  struct Case {
    const char* encoding;
    std::string mark;
    bool utf16, big_endian;
  };
  const Case cases[] = {{"UTF-16 LE", "\xFF\xFE", true, false},
                        {"UTF-16 BE", "\xFE\xFF", true, true},
                        {"UTF-8 with a mark", "\xEF\xBB\xBF", false, false}};
  // ASCII and Cyrillic as UTF-16 units.
  const auto encode = [](const Case& c, const std::u16string& text) {
    std::string out = c.mark;
    for (char16_t u : text) {
      if (!c.utf16) {
        out += static_cast<char>(u);  // ASCII only here
        continue;
      }
      const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
      out += c.big_endian ? hi : lo;
      out += c.big_endian ? lo : hi;
    }
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.encoding);
    restart();
    std::u16string curfile(castle.begin(), castle.end());
    const std::u16string comment = c.utf16 ? u"; \u0414\u043E\u0441\u043A\u0438" : u"; boards";
    put_file(ini(), encode(c, comment + u"\r\n[General]\r\nzoom=11\r\ncurfile=" + curfile + u"\r\n"));
    load_settings();
    EXPECT_EQ(doc->current_file(), castle);
    EXPECT_EQ(set_bytes(), bytes);
    EXPECT_EQ(zoom, 11);

    zoom = 5;
    save_settings();
    EXPECT_EQ(file_bytes(ini()), encode(c, comment + u"\r\n[General]\r\nzoom=5\r\ncurfile=" + curfile + u"\r\n"));
  }
}

TEST_F(SettingsTest, WithoutAProgramFolderNothingIsReadOrWritten) {
  put_file(ini(), "[general]\nzoom=8\n");
  env.program_dir = "";
  load_settings();
  EXPECT_EQ(doc->current_board(), nullptr);
  EXPECT_EQ(zoom, 4);
  zoom = 6;
  save_settings();
  EXPECT_EQ(file_bytes(ini()), "[general]\nzoom=8\n");
}

TEST_F(SettingsTest, ASettingsFileThatCannotBeWrittenIsPassedOverSilently) {
  fs::create_directory(ini());  // a folder where the file should be
  save_settings();
  EXPECT_TRUE(fs::is_directory(ini()));

  // Neither beside the program nor in the user's folder.
  env.program_dir = folder + "gone/";
  env.config_dir = QString::fromStdString(unwritable_folder());
  save_settings();
  EXPECT_FALSE(fs::exists(folder + "gone"));
  EXPECT_TRUE(fs::is_regular_file(folder + "plain-file"));
  env.config_dir = config_dir.path();
  EXPECT_TRUE(fs::is_empty(config));

  // A full disk leaves the old file whole, not cut short.
  if (!file_size_cap_available) GTEST_SKIP() << "this system has no per-process file size limit to fill a disk with";
  env.program_dir = folder + "full/";
  fs::create_directory(folder + "full");
  const std::string old_text = "[general]\ncurfile=\nzoom=4\n";
  put_file(folder + "full/zelm-ed.ini", old_text);
  set_document(folder + std::string(100, 'x') + ".zbd");
  {
    FileSizeLimit limit(old_text.size());
    save_settings();
  }
  EXPECT_EQ(file_bytes(folder + "full/zelm-ed.ini"), old_text);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder + "full"), fs::directory_iterator()), 1);
  EXPECT_TRUE(ui.log.empty());
}

TEST_F(SettingsTest, AWritableProgramFolderKeepsTheSettingsBesideTheProgram) {
  EXPECT_EQ(settings_path(), ini());
  zoom = 7;
  save_settings();
#ifdef _WIN32
  // A new file has the line ends of the system's own editors.
  EXPECT_EQ(file_bytes(ini()), "[general]\r\ncurfile=\r\nzoom=7\r\n");
#else
  EXPECT_EQ(file_bytes(ini()), "[general]\ncurfile=\nzoom=7\n");
#endif
  EXPECT_TRUE(fs::is_empty(config));
  // Nothing but the settings file is left in the program's folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST_F(SettingsTest, AProgramFolderThatCannotBeWrittenKeepsTheSettingsInTheUsersFolder) {
  struct Case {
    const char* name;
    std::string program_folder;
  };
  std::vector<Case> cases = {
      {"a folder no one can write", unwritable_folder()},
      // An installed program keeps its settings with the user, also when
      // root, who can write its folder, runs it.
      {"the folder the program installs into", std::string(ZELM_INSTALL_BINDIR) + "/"},
  };
  // Permission bits hold back everyone but root.
  if (geteuid() != 0) {
    fs::create_directory(folder + "read-only");
    put_file(folder + "read-only/zelm-ed.ini", "[general]\nzoom=12\n");
    fs::permissions(folder + "read-only", fs::perms::owner_read | fs::perms::owner_exec);
    cases.push_back({"a read-only folder holding a settings file", folder + "read-only/"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(config + "zelm-ed");
    env.program_dir = c.program_folder;
    EXPECT_EQ(settings_path(), user_ini());

    // First start: the user's file does not exist yet (a file beside the
    // program that cannot be written back is not read either).
    restart();
    load_settings();
    EXPECT_TRUE(is_blank_single_board());
    EXPECT_EQ(zoom, 4);

    // Shutdown makes the user's folder and writes the file, and the next
    // start reads it.
    const std::string castle = castle_with_two_boards();
    const std::string bytes = set_bytes();
    set_document(castle);
    zoom = 9;
    save_settings();
    EXPECT_EQ(file_bytes(user_ini()), new_file("[general]\ncurfile=" + castle + "\nzoom=9\n"));
    restart();
    load_settings();
    EXPECT_EQ(doc->current_file(), castle);
    EXPECT_EQ(set_bytes(), bytes);
    EXPECT_EQ(zoom, 9);
    EXPECT_TRUE(ui.log.empty());
  }
  if (geteuid() != 0) {
    EXPECT_EQ(file_bytes(folder + "read-only/zelm-ed.ini"), "[general]\nzoom=12\n");
    fs::permissions(folder + "read-only", fs::perms::owner_all);
  }
}

TEST_F(SettingsTest, TheUsersFolderIsTheSystemsOwn) {
  // The system's configuration folder, with the program in a folder that
  // cannot be written.
  const auto system_config = [this] { env.config_dir = Environment::of_system().config_dir; };
  env.program_dir = unwritable_folder();
#ifdef _WIN32
  // The local application data folder, which Windows also names in the
  // environment.
  system_config();
  ASSERT_TRUE(qEnvironmentVariableIsSet("LOCALAPPDATA"));
  const QString local = QDir::fromNativeSeparators(qEnvironmentVariable("LOCALAPPDATA"));
  EXPECT_EQ(settings_path(), (local + "/zelm-ed/zelm-ed.ini").toStdString());
#else
  qputenv("XDG_CONFIG_HOME", config_dir.path().toLocal8Bit());
  system_config();
  EXPECT_EQ(settings_path(), user_ini());

  // ~/.config when XDG_CONFIG_HOME is unset.
  qunsetenv("XDG_CONFIG_HOME");
  qputenv("HOME", dir.path().toLocal8Bit());
  system_config();
  EXPECT_EQ(settings_path(), folder + ".config/zelm-ed/zelm-ed.ini");
  zoom = 5;
  save_settings();
  EXPECT_EQ(file_bytes(folder + ".config/zelm-ed/zelm-ed.ini"), "[general]\ncurfile=\nzoom=5\n");
#endif
}

TEST_F(SettingsTest, WhenNoFolderCanBeWrittenTheUsersFileIsStillReadAndNothingElseChanges) {
  env.program_dir = unwritable_folder();
  fs::create_directories(config + "zelm-ed");
  put_file(user_ini(), "[general]\nzoom=10\n");
  load_settings();
  EXPECT_EQ(zoom, 10);

  // The user's configuration folder cannot be made either.
  env.config_dir = QString::fromStdString(folder + "plain-file/config");
  set_document("/boards/castle.zbd");
  zoom = 6;
  save_settings();
  EXPECT_EQ(file_bytes(user_ini()), "[general]\nzoom=10\n");
  EXPECT_TRUE(fs::is_regular_file(folder + "plain-file"));
  EXPECT_TRUE(ui.log.empty());
}

TEST_F(SettingsTest, AProgramFolderOf259CharactersStillHoldsItsSettings) {
  std::string long_folder = folder;
  while (259 - long_folder.size() > 101) long_folder += std::string(100, 'd') + "/";
  long_folder += std::string(259 - long_folder.size() - 1, 'e') + "/";
  ASSERT_EQ(long_folder.size(), 259u);
  fs::create_directories(long_folder);
  env.program_dir = long_folder;

  const std::string castle = castle_with_two_boards();
  set_document(castle);
  zoom = 9;
  save_settings();
  ASSERT_TRUE(fs::exists(long_folder + "zelm-ed.ini"));

  restart();
  load_settings();
  EXPECT_EQ(doc->current_file(), castle);
  EXPECT_EQ(zoom, 9);
}

// A path of any length the system allows is remembered and read back whole.
// Cut short, it would name another file: here a decoy that must stay unread.
TEST_F(SettingsTest, ALongPathComesBackWhole) {
  std::string long_folder = folder;
  for (char c : {'a', 'b', 'c'}) long_folder += std::string(200, c) + "/";
  fs::create_directories(long_folder);
  env.program_dir = folder;
  doc->replace({});
  doc->append_board();
  doc->current_board()->bonus_flags = 0x42;
  const std::string castle = long_folder + std::string(200, 'z') + ".zbd";
  ASSERT_GT(castle.size(), 800u);
  put_file(castle, set_bytes());
  const std::string bytes = set_bytes();
  // What a cut to 259 characters would open.
  const std::string cut = castle.substr(0, 259);
  fs::create_directories(fs::path(cut).parent_path());
  put_file(cut, std::string("\x00\x00", 2));

  set_document(castle);
  save_settings();
  EXPECT_EQ(file_bytes(ini()), new_file("[general]\ncurfile=" + castle + "\nzoom=4\n"));
  restart();
  load_settings();
  EXPECT_EQ(doc->current_file(), castle);
  EXPECT_EQ(set_bytes(), bytes);
  EXPECT_EQ(ui.current_title, "Zelm-Ed  -  " + std::string(200, 'z') + ".zbd");
}

}  // namespace
