// New, Open, Reopen, Save, Save As, Export and the save prompt, with the
// choosers and prompts answered by the scripted backend and real files in a
// temporary folder.
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/file_support.h"
#ifdef _WIN32
#include <windows.h>
#endif

#include "board/board_set.h"
#include "files/board_set_file.h"
#include "files/pdb_export.h"
#include "platform/scripted_platform.h"
#include "document/board_document.h"
#include "document/document_title.h"
#include "commands/document_commands.h"
#include "commands/environment.h"

namespace {

namespace fs = std::filesystem;
using platform::Answer;
using platform::FileRequest;

constexpr const char* write_failed = "Couldn't write the file, chief.";
// Shown when the set holds more boards than a file's count may name. The oversize cases compare it
// with the backend's log, where it stands after "error: ".
constexpr const char* too_many = "That's too many boards for one file, chief.";
// The reader's message for board data that ends too soon. For a board set file it is the whole
// message; for an import it is only a part, since that message must also name the file.
constexpr const char* bad_file = "That's not a good file, chief.";

// A set of boards told apart by their flags and first cell; the last is current.
void make_set(Document& doc, std::initializer_list<std::uint8_t> flags) {
  // The boards are gathered first and handed over in one replace, so the document's earlier
  // boards, its flags and its current position play no part in the result.
  std::vector<Board> boards;
  std::uint8_t k = 0;
  for (std::uint8_t f : flags) {
    Board b = BoardSet().make_board();
    b.bonus_flags = f;
    // The first cell holds the board's position, 0, 1, 2 and so on, so two boards with equal flags
    // still give different bytes and a swapped or repeated board shows up in a comparison.
    b.cell(0) = k++;
    boards.push_back(b);
  }
  doc.replace(boards);
}

// Lists the direct entries of a folder, subfolders, pipes and sockets included. A directory
// iterator promises no order, so the names are sorted to let a case compare them with a fixed
// list. Comparing the whole list is how the cases notice a leftover temporary or backup file.
std::vector<std::string> folder_entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Each test gets a fresh document, backend and pair of folders. A case queues the answers it wants
// in the backend, runs a command and then compares three things: the backend's log and errors, the
// files on disk, and the document's boards, file name and mark. Cases that loop inside one test
// share all of this, so they clear the log or the errors themselves before the next round.
class DocumentCommandsTest : public ::testing::Test {
 public:
  platform::ScriptedBackend ui;
  // Built from the backend above and declared after it, so it is also destroyed first. Keep this
  // order: members are constructed in the order they are declared, and the scope holds on to ui.
  platform::ScriptedBackend::Scope scope{ui};
  QTemporaryDir dir;
  std::string folder;
  // The backups of the saves, out of the folder whose files the cases list.
  QTemporaryDir data;
  // The program's folder is the test's folder.
  Environment env;

  // The folders are checked before their paths are used, because an invalid QTemporaryDir has no
  // usable path. A fatal failure here makes gtest skip the test body.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(data.isValid());
    // The trailing separator belongs to the value: path() only joins strings, and the chooser's
    // start folder is compared with this exact text.
    folder = dir.path().toStdString() + "/";
    env.program_dir = folder;
    env.data_dir = data.path();
  }

  Document doc;
  // The window's title for the document, as the main window shows it.
  std::string title() const {
    // A document without a file gets an empty name instead of passing an empty path to
    // display_name. What the title then shows is the bare program name, with " *" while there are
    // changes.
    const std::string& file = doc.current_file();
    return document_title(file.empty() ? std::string() : platform::display_name(file), doc.modified());
  }
  // The qualification is needed: inside the class this member hides the function of the same name,
  // and an unqualified call would look for a member that takes two arguments.
  void make_set(std::initializer_list<std::uint8_t> flags) { ::make_set(doc, flags); }

  std::string path(const std::string& name) { return folder + name; }
  // Queues one answer for the next chooser. The filter counts from 1 in the order in which the
  // command lists its filters, so 2 means the Palm database both for Open and for Export, while
  // the binary file is 3 for Open and 1 for Export. With no answer queued, the chooser counts as
  // cancelled, and many cases rely on that.
  void choose(const std::string& p, int filter = 1) { ui.file_answers.push_back(platform::FileChoice{p, filter}); }

  // A document saved as castle.zbd, then changed: its file holds two boards,
  // the set in memory three.
  std::string castle;
  // What castle.zbd must still contain after any command that fails, is cancelled or writes
  // elsewhere. It is taken before the third board is added, so it differs from the bytes of the
  // set in memory.
  std::string castle_bytes;
  // The order matters. The file is written from the two-board set, then set_document names it and
  // clears the mark, and only then come the third board and the mark. Naming the document last
  // would leave it unmodified. Loops call this again for each round, which also rewrites
  // castle.zbd if the previous round removed it.
  void changed_document() {
    castle = path("castle.zbd");
    make_set({0x01, 0x02});
    castle_bytes = set_bytes(doc.boards());
    put_file(castle, castle_bytes);
    doc.set_document(castle);
    doc.append_board();
    // A cell is written through a reference into the board, so the mark is set by hand on the next
    // line.
    doc.current_board()->cell(5) = 0x23;
    doc.mark_modified();
  }

  // Checks the name, the mark and the title together, since a command that updates one and forgets
  // another would leave the window telling the user something untrue. The title is passed as
  // literal text rather than built from the other two, so the spacing and the star are checked as
  // well.
  void expect_document(const std::string& file, int mod, const std::string& expected_title) {
    EXPECT_EQ(doc.current_file(), file);
    EXPECT_EQ(doc.modified(), mod != 0);
    EXPECT_EQ(title(), expected_title);
  }
};

// --- The choosers --------------------------------------------------------

struct ChooserCase {
  const char* name;
  std::function<void()> run;
  FileRequest::Mode mode;
  // Pairs of shown text and pattern. Their order is part of the expectation, because a chooser's
  // answer gives the filter by its number.
  std::vector<std::pair<std::string, std::string>> filters;
  std::string extension;
  std::string title;
};

// No answers are queued, so each command ends at its chooser and only the recorded request is
// examined. Save is listed because without a file it must ask exactly what Save As asks.
TEST_F(DocumentCommandsTest, EachChooserAsksWithItsFiltersExtensionTitleAndStart) {
  const std::vector<ChooserCase> cases = {
      {"open",
       [this] { open_board_set(doc, env); },
       FileRequest::Mode::Open,
       {{"Zelmor Boards (.zbd)", "*.zbd"}, {"Palm Database (.pdb)", "*.pdb"}, {"Binary File (.bin)", "*.bin"}},
       "zbd",
       ""},
      {"save as", [this] { save_board_set_as(doc, env); }, FileRequest::Mode::Save, {{"Zelmor Boards (.zbd)", "*.zbd"}}, "zbd", ""},
      {"save without file", [this] { save_board_set(doc, env); }, FileRequest::Mode::Save, {{"Zelmor Boards (.zbd)", "*.zbd"}}, "zbd", ""},
      {"export",
       [this] { export_board_set(doc, env); },
       FileRequest::Mode::Save,
       {{"Binary File (.bin)", "*.bin"}, {"Palm Database (.pdb)", "*.pdb"}},
       "bin",
       "Export"},
  };
  for (const ChooserCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool no_program_dir : {false, true}) {
      // The document is reset for each pass. The empty name matters twice: it sends Save to the
      // chooser, and it makes the start fall back to the program's folder.
      make_set({0});
      doc.set_document("");
      ui.requests.clear();
      env.program_dir = no_program_dir ? "" : folder;
      c.run();
      // Fatal, because the next line takes the first request. It also shows that a command asks
      // once and does not ask again after a cancel.
      ASSERT_EQ(ui.requests.size(), 1u);
      const FileRequest& r = ui.requests[0];
      EXPECT_EQ(r.mode, c.mode);
      ASSERT_EQ(r.filters.size(), c.filters.size());
      for (std::size_t i = 0; i < c.filters.size(); ++i) {
        EXPECT_EQ(r.filters[i].text, c.filters[i].first);
        EXPECT_EQ(r.filters[i].pattern, c.filters[i].second);
      }
      EXPECT_EQ(r.default_extension, c.extension);
      EXPECT_EQ(r.title, c.title);
      // Without a file the chooser starts in the program's folder, if any.
      EXPECT_EQ(r.start, no_program_dir ? "" : folder);
    }
    env.program_dir = folder;
  }
}

TEST_F(DocumentCommandsTest, ChoosersStartAtTheDocumentsFile) {
  changed_document();
  // The folder "gone" is never created, so Save fails to open its file and falls through to a
  // chooser. That is why four commands give four requests. Each chooser is cancelled, which keeps
  // the document's name, so the later commands start from the same path as the first.
  const std::string gone = path("gone/castle.zbd");
  doc.set_document(gone);  // Save cannot open it and asks where instead
  open_board_set(doc, env);
  save_board_set_as(doc, env);
  save_board_set(doc, env);
  export_board_set(doc, env);
  ASSERT_EQ(ui.requests.size(), 4u);
  // The start is the file's full path, not just its folder, and it is passed on even though
  // neither exists.
  for (const FileRequest& r : ui.requests) EXPECT_EQ(r.start, gone);
}

TEST_F(DocumentCommandsTest, ProgramDirIsTheProgramsFolderWithItsSeparator) {
  // Qt returns the folder without a separator at its end, so the expected value adds one. Code
  // that appends a file name to program_dir depends on it.
  EXPECT_EQ(Environment::of_system().program_dir, QCoreApplication::applicationDirPath().toStdString() + "/");
}

// Backups and recovery copies are kept in the editor's own folder among the
// user's data.
TEST_F(DocumentCommandsTest, TheSystemsDataFolderIsTheEditorsOwnAmongTheUsersData) {
#ifdef _WIN32
  ASSERT_TRUE(qEnvironmentVariableIsSet("LOCALAPPDATA"));
  // Windows gives this variable with backslashes, while the expected path is joined with "/".
  // Without the conversion equal folders would compare as different.
  const QString data_home = QDir::fromNativeSeparators(qEnvironmentVariable("LOCALAPPDATA"));
#else
  // The tests' main names a data folder of the run.
  ASSERT_TRUE(qEnvironmentVariableIsSet("XDG_DATA_HOME"));
  const QString data_home = qEnvironmentVariable("XDG_DATA_HOME");
#endif
  EXPECT_EQ(Environment::of_system().data_dir, data_home + "/zelm-ed");
}

// --- New, Open, Reopen ---------------------------------------------------

TEST_F(DocumentCommandsTest, NewGivesOneBlankBoardAndNoFile) {
  changed_document();
  // The document has unsaved changes here, yet the log must stay empty: New does not prompt and
  // drops the changes. Whoever offers the command has to call ask_save first.
  new_board_set(doc);
  EXPECT_TRUE(is_blank_single_board(doc.boards()));
  expect_document("", 0, "Zelm-Ed");
  EXPECT_TRUE(ui.log.empty());
}

TEST_F(DocumentCommandsTest, OpenReadsTheChosenFileAndNamesTheDocument) {
  changed_document();
  const std::string other = path("other.zbd");
  // The file is written from a set of three boards, then the document is given a different set and
  // a mark. Otherwise an Open that read nothing would still find the expected boards in memory.
  make_set({0x10, 0x20, 0x30});
  const std::string bytes = set_bytes(doc.boards());
  put_file(other, bytes);
  make_set({0x00});
  doc.mark_modified();

  choose(other);
  open_board_set(doc, env);
  EXPECT_EQ(set_bytes(doc.boards()), bytes);
  // The index counts from 0, so the last of three boards is 2.
  EXPECT_EQ(doc.board_index(), 2);  // the last board of the file
  expect_document(other, 0, "Zelm-Ed  -  other.zbd");
}

TEST_F(DocumentCommandsTest, OpenThatEndsEarlyLeavesTheDocumentAsItWas) {
  struct Case {
    const char* name;
    // Only the third case has content. One byte cannot hold the two-byte count, so the reader
    // stops before it has touched the set.
    std::optional<std::string> file_content;  // nullopt: no such file
    bool cancel;
  };
  const Case cases[] = {
      {"chooser cancelled", std::nullopt, true},
      {"file cannot be opened", std::nullopt, false},
      {"too short for the count", std::string("\x01", 1), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    changed_document();
    const int before = doc.board_index();
    const std::string before_bytes = set_bytes(doc.boards());
    const std::string target = path("target.zbd");
    // The target must not survive from an earlier round, or the case of the missing file would
    // find one.
    fs::remove(target);
    if (c.file_content) put_file(target, *c.file_content);
    if (c.cancel)
      ui.file_answers.push_back(std::nullopt);
    else
      choose(target);
    open_board_set(doc, env);
    EXPECT_EQ(doc.board_index(), before);
    EXPECT_EQ(set_bytes(doc.boards()), before_bytes);
    expect_document(castle, 1, "Zelm-Ed  -  castle.zbd *");
    // All three ways of ending early are silent: no message, and the changed document keeps its
    // boards, its position, its name and its mark.
    EXPECT_TRUE(ui.errors.empty());
  }
}

TEST_F(DocumentCommandsTest, OpenOfACutFileLeavesOneBlankBoardAndNoFile) {
  changed_document();
  const std::string cut = path("cut.zbd");
  // The count says 2 but only one block of zeros follows. The lengths are given explicitly because
  // the text starts with a zero byte, at which a plain C string would end. Here the count was
  // readable, so the reader has begun replacing the set: unlike a file too short for its count,
  // this one costs the old boards.
  put_file(cut, std::string("\x00\x02", 2) + std::string(board_block_bytes, '\x00'));
  choose(cut);
  open_board_set(doc, env);
  EXPECT_EQ(ui.errors, std::vector<std::string>{bad_file});
  EXPECT_TRUE(is_blank_single_board(doc.boards()));
  expect_document("", 0, "Zelm-Ed");
}

// The game's database of the set, as Export writes it.
std::string pdb_of_set(const Document& doc) {
  // Builds the same bytes in memory that an import reads from disk, so the cases can damage a copy
  // at a known place.
  std::ostringstream out;
  export_pdb(out, doc.boards(), make_pdb_name_block("castle"), [] { return std::int64_t{0}; });
  return std::move(out).str();
}

TEST_F(DocumentCommandsTest, OpenImportsADatabaseOrABinAsAnUnsavedDocumentThatSaveNames) {
  // The upper-case name checks that the ending is recognised whatever its case. Open must treat it
  // like game.pdb and not as a board set file.
  for (const std::string name : {"game.pdb", "GAME.PDB", "boards.bin"}) {
    SCOPED_TRACE(name);
    make_set({0x10, 0x20, 0x30});
    const std::string bytes = set_bytes(doc.boards());
    const std::string import = path(name);
    const bool pdb = name.find(".bin") == std::string::npos;
    // A binary file has the same bytes as a board set file; only a database wraps them. That is
    // why the .bin case writes the set's bytes as they are.
    put_file(import, pdb ? pdb_of_set(doc) : bytes);
    const std::string import_before = *file_bytes(import);
    // Puts a different set with a file name and a mark in the document. The import must replace
    // the boards and also drop the name castle.zbd, or the next Save would overwrite that file
    // with the imported boards.
    changed_document();

    choose(import, pdb ? 2 : 3);
    open_board_set(doc, env);
    EXPECT_EQ(set_bytes(doc.boards()), bytes);
    EXPECT_EQ(doc.board_index(), 2);
    expect_document("", 1, "Zelm-Ed *");
    EXPECT_TRUE(ui.errors.empty());
    // Undo never reaches a state that counts as saved.
    EXPECT_FALSE(doc.history().isClean());
    // There is nothing to take back right after an import, and the boards are still those of the
    // import when they are saved below. The mark must stay even so, because no board set file
    // holds these boards yet.
    doc.undo();
    EXPECT_TRUE(doc.modified());

    // Save asks for a board set file and leaves the import alone.
    ui.requests.clear();
    const std::string saved = path("saved.zbd");
    choose(saved);
    EXPECT_TRUE(save_board_set(doc, env));
    // One request means Save went straight to the chooser without first trying the imported file's
    // path.
    ASSERT_EQ(ui.requests.size(), 1u);
    EXPECT_EQ(ui.requests[0].default_extension, "zbd");
    EXPECT_EQ(*file_bytes(saved), bytes);
    EXPECT_EQ(*file_bytes(import), import_before);
    expect_document(saved, 0, "Zelm-Ed  -  saved.zbd");
  }
}

TEST_F(DocumentCommandsTest, AnImportThatIsNotABoardSetIsNamedAndChangesNothing) {
  make_set({0x10, 0x20});
  const std::string good = pdb_of_set(doc);
  // Overwrites bytes in a copy of the good database without changing its length, so each case
  // damages one thing. In the cases, offset 60 is the type and creator, eight characters, and
  // offset 76 is the two-byte number of records.
  auto with = [&](std::size_t at, const std::string& bytes) { return std::string(good).replace(at, bytes.size(), bytes); };
  struct Case {
    const char* name;
    std::string file, bytes, reason;
  };
  // The record number is stored high byte first. With 1 the database has a first record but not
  // the second one, number 1 counting from 0, which holds the boards; with 65535 the record list
  // would run past the end of the file. One byte less or one byte more in the last record is
  // refused too, so its length must match its count exactly.
  const std::vector<Case> cases = {
      {"another type", "memo.pdb", with(60, "TEXtREAd"), "its type is 'TEXt' and its creator 'REAd'"},
      {"cut header", "cut.pdb", good.substr(0, 70), "Too short for a Palm database header"},
      {"one record", "one.pdb", with(76, std::string("\x00\x01", 2)), "no board record"},
      {"record list past the end", "list.pdb", with(76, std::string("\xFF\xFF", 2)), "Damaged header"},
      {"record cut", "short.pdb", good.substr(0, good.size() - 1), "Record 1 is not a board set"},
      {"record too long", "long.pdb", good + "x", "Record 1 is not a board set"},
      {"bin cut", "cut.bin", std::string("\x00\x02", 2) + std::string(110, '\0'), "That's not a good file, chief."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    changed_document();
    const std::string before = set_bytes(doc.boards());
    ui.errors.clear();
    put_file(path(c.file), c.bytes);
    // The filter stays at 1, the one for board sets, although the files end in .pdb and .bin. The
    // import messages are still expected, so Open must not rely on the chosen filter to tell the
    // kinds apart.
    choose(path(c.file));
    open_board_set(doc, env);
    ASSERT_EQ(ui.errors.size(), 1u);
    EXPECT_NE(ui.errors[0].find(c.reason), std::string::npos) << ui.errors[0];
    EXPECT_NE(ui.errors[0].find(c.file), std::string::npos) << ui.errors[0];
    // A damaged import is checked before the document is touched. This differs from a cut board
    // set file, which leaves one blank board.
    EXPECT_EQ(set_bytes(doc.boards()), before);
    expect_document(castle, 1, "Zelm-Ed  -  castle.zbd *");
  }
}

TEST_F(DocumentCommandsTest, ReopenReloadsTheFileWithoutAPrompt) {
  changed_document();
  // The file still exists, so its two boards replace the three in memory and the changes are gone
  // without a question. Reopen prompts only when it has no file to read back.
  reopen_board_set(doc, env);
  EXPECT_EQ(set_bytes(doc.boards()), castle_bytes);
  expect_document(castle, 0, "Zelm-Ed  -  castle.zbd");
  EXPECT_TRUE(ui.log.empty());
}

TEST_F(DocumentCommandsTest, ReopenWithoutItsFileAsksAndStartsBlank) {
  struct Case {
    const char* name;
    bool had_file;
    bool changed;
    // Also decides what the log must hold: one prompt when there is an answer, nothing at all
    // otherwise.
    std::optional<Answer> answer;  // nullopt: no prompt expected
    bool stays;
  };
  const Case cases[] = {
      {"file deleted, changes, No", true, true, Answer::No, false},
      {"file deleted, changes, Cancel", true, true, Answer::Cancel, true},
      {"file deleted, no changes", true, false, std::nullopt, false},
      {"no file, changes, No", false, true, Answer::No, false},
      {"no file, no changes", false, false, std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui.log.clear();
    changed_document();
    fs::remove(castle);
    // The cases without a file begin like the others and then lose the name. Because set_document
    // clears the mark, the change and the mark are made again after it.
    if (!c.had_file) {
      doc.set_document("");
      doc.current_board()->cell(7) = 1;
      doc.mark_modified();
    }
    // Naming the document by its present file is used here just to clear the mark; the boards stay
    // as they are.
    if (!c.changed) doc.set_document(doc.current_file());
    if (c.answer) ui.answers.push_back(platform::answer_name(*c.answer));
    // Taken after all the preparation, so the case that answers Cancel is compared with the state
    // right before the command.
    const std::string file_before = doc.current_file();
    const std::string title_before = title();
    const std::string bytes_before = set_bytes(doc.boards());

    reopen_board_set(doc, env);
    EXPECT_EQ(ui.log, c.answer ? std::vector<std::string>{"prompt"} : std::vector<std::string>{});
    if (c.stays) {
      EXPECT_EQ(set_bytes(doc.boards()), bytes_before);
      expect_document(file_before, 1, title_before);
    } else {
      EXPECT_TRUE(is_blank_single_board(doc.boards()));
      expect_document("", 0, "Zelm-Ed");
    }
    // Neither No nor Cancel may write the deleted file again.
    EXPECT_FALSE(fs::exists(castle));
  }
}

TEST_F(DocumentCommandsTest, ReopenAnsweredYesSavesUnderTheSamePathThenStartsBlank) {
  changed_document();
  fs::remove(castle);
  const std::string changed_bytes = set_bytes(doc.boards());
  ui.answers.push_back("Yes");
  reopen_board_set(doc, env);
  // The save goes to the old path with all three boards. Reopen then starts blank instead of
  // reading back the file it has just written.
  EXPECT_EQ(file_bytes(castle), changed_bytes);
  EXPECT_TRUE(is_blank_single_board(doc.boards()));
  expect_document("", 0, "Zelm-Ed");
}

// Anything but a regular file counts as a file that cannot be opened: no
// hang on a pipe, no board set lost to a folder.
TEST_F(DocumentCommandsTest, OpenAndReopenReadRegularFilesOnly) {
#ifdef _WIN32
  GTEST_SKIP() << "named pipes, sockets and symbolic links are made the POSIX way";
#else
  // The list gives a folder, a pipe, a socket and a link to a pipe, in that order. Opening a pipe
  // for reading waits until something opens it for writing, so the kind must be checked before the
  // open, or this test would never end.
  std::vector<OddPath> paths = odd_paths(folder);
  paths.push_back({"device", "/dev/null"});
  for (const OddPath& p : paths) {
    SCOPED_TRACE(p.kind);
    ui.log.clear();
    changed_document();
    const std::string bytes = set_bytes(doc.boards());
    choose(p.path);
    open_board_set(doc, env);
    EXPECT_EQ(set_bytes(doc.boards()), bytes);
    expect_document(castle, 1, "Zelm-Ed  -  castle.zbd *");

    // Reopen of a document named by such a path: one blank board, no file.
    doc.set_document(p.path);
    // set_document has cleared the mark, so Reopen has nothing to ask about. The log compared
    // below therefore holds just the chooser of the Open above, and no error.
    reopen_board_set(doc, env);
    EXPECT_TRUE(is_blank_single_board(doc.boards()));
    expect_document("", 0, "Zelm-Ed");
    EXPECT_EQ(ui.log, std::vector<std::string>{"chooser"});
  }
  // Neither command may have replaced the pipe by an ordinary file.
  EXPECT_TRUE(fs::is_fifo(folder + "pipe.zbd"));
#endif
}

// A file the reader turns down before any board (too short for its count)
// leaves the set as it was; where there was no board at all, one blank board
// and no file take its place.
TEST_F(DocumentCommandsTest, AFileThatCannotBeReadNeverLeavesNoBoard) {
  const std::string short_file = path("short.zbd");
  put_file(short_file, std::string("\x01", 1));
  for (const bool reopen : {false, true}) {
    SCOPED_TRACE(reopen ? "reopen" : "open");
    // Empties the set completely, so there are no old boards to fall back on. Commands that work
    // on the current board need one, which is why a blank board must appear even though nothing
    // could be read.
    doc.replace({});
    doc.set_document(short_file);
    if (reopen) {
      reopen_board_set(doc, env);
    } else {
      choose(short_file);
      open_board_set(doc, env);
    }
    EXPECT_TRUE(is_blank_single_board(doc.boards()));
    expect_document("", 0, "Zelm-Ed");
    EXPECT_TRUE(ui.errors.empty());
  }
}

TEST_F(DocumentCommandsTest, ReopenStaysWhenTheSaveItAskedForDoesNotHappen) {
  changed_document();
  // The folder "sub" is never made. Answering Yes thus leads to a save that fails, then to a
  // chooser for which no answer is queued.
  doc.set_document(folder + "sub/castle.zbd");  // its folder is gone: Save asks where
  doc.mark_modified();
  const std::string bytes = set_bytes(doc.boards());
  ui.answers.push_back("Yes");
  reopen_board_set(doc, env);  // and the chooser is cancelled
  const std::string why = write_failed_message(folder + "sub/castle.zbd", reason_no_folder);
  // The order shows the path taken: the prompt, the save that cannot open its file, then the
  // request for another one. As that is cancelled, Reopen must stop, or the boards the user asked
  // to save would be replaced by a blank one.
  EXPECT_EQ(ui.log, (std::vector<std::string>{"prompt", "error: " + why, "chooser"}));
  EXPECT_EQ(set_bytes(doc.boards()), bytes);
  expect_document(folder + "sub/castle.zbd", 1, "Zelm-Ed  -  castle.zbd *");
}

// --- Save, Save As -------------------------------------------------------

TEST_F(DocumentCommandsTest, SaveWritesTheDocumentsFileAndClearsTheMark) {
  changed_document();
  const std::string bytes = set_bytes(doc.boards());
  EXPECT_TRUE(save_board_set(doc, env));
  EXPECT_EQ(file_bytes(castle), bytes);
  expect_document(castle, 0, "Zelm-Ed  -  castle.zbd");
  EXPECT_TRUE(ui.log.empty());
  // Nothing may stay beside the saved file, neither a temporary file nor a backup. The backups go
  // below env.data_dir, which is another folder.
  EXPECT_EQ(folder_entries(folder), std::vector<std::string>{"castle.zbd"});
}

TEST_F(DocumentCommandsTest, SaveWithoutAFileGoesToSaveAs) {
  make_set({0x05});
  doc.mark_modified();
  // The false result tells callers such as ask_save that nothing was saved, so they do not go on
  // to discard the boards.
  EXPECT_FALSE(save_board_set(doc, env));  // chooser cancelled
  EXPECT_EQ(ui.log, std::vector<std::string>{"chooser"});
  expect_document("", 1, "Zelm-Ed *");

  const std::string target = path("new.zbd");
  choose(target);
  EXPECT_TRUE(save_board_set(doc, env));
  EXPECT_EQ(file_bytes(target), set_bytes(doc.boards()));
  expect_document(target, 0, "Zelm-Ed  -  new.zbd");
}

TEST_F(DocumentCommandsTest, SaveAsAdoptsTheChosenFileAndLeavesTheOldOne) {
  changed_document();
  const std::string target = path("copy.zbd");
  choose(target);
  EXPECT_TRUE(save_board_set_as(doc, env));
  EXPECT_EQ(file_bytes(target), set_bytes(doc.boards()));
  // The old file keeps its two boards. Only the new one receives the third, and the document moves
  // over to it.
  EXPECT_EQ(file_bytes(castle), castle_bytes);
  expect_document(target, 0, "Zelm-Ed  -  copy.zbd");
}

// A chooser's answer that cannot be written is named with the reason; nothing
// is written and the document keeps its file and its mark. Save goes on to
// ask for another file.
TEST_F(DocumentCommandsTest, ASaveThatCannotOpenItsFileSaysWhy) {
#ifdef _WIN32
  GTEST_SKIP() << "named pipes, sockets and symbolic links are made the POSIX way";
#else
  changed_document();
  const std::vector<OddPath> odd = odd_paths(folder);
  // Listed after the odd paths have been made, so they count among the expected entries and only
  // something new or missing shows up as a difference.
  const std::vector<std::string> before = folder_entries(folder);
  struct Target {
    const char* name;
    std::string path;
    const char* reason;
  };
  const Target targets[] = {
      {"folder missing", path("missing/x.zbd"), reason_no_folder},
      {"a file where the folder should be", castle + "/x.zbd", reason_no_folder},
      {"a folder", odd[0].path, reason_is_folder},
      {"a folder, named with its separator", folder, reason_is_folder},
      {"a named pipe", odd[1].path, reason_not_regular},
      {"a socket", odd[2].path, reason_not_regular},
      {"a link to a pipe", odd[3].path, reason_not_regular},
  };
  struct Command {
    const char* name;
    std::function<void(DocumentCommandsTest&, const std::string&)> run;
    // What the backend logs once the message has been shown. Only Save goes on, with a chooser.
    // For the Palm export the empty list also means that no database name is asked for.
    std::vector<std::string> shown_after;  // after the message
  };
  const Command commands[] = {
      {"save as",
       [](DocumentCommandsTest& t, const std::string& p) {
         t.choose(p);
         EXPECT_FALSE(save_board_set_as(t.doc, t.env));
       },
       {}},
      {"export bin",
       [](DocumentCommandsTest& t, const std::string& p) {
         t.choose(p, 1);
         export_board_set(t.doc, t.env);
       },
       {}},
      // No name is asked for a file that cannot be written.
      {"export pdb",
       [](DocumentCommandsTest& t, const std::string& p) {
         t.choose(p, 2);
         export_board_set(t.doc, t.env);
       },
       {}},
      // Save tells why, then asks for another file (cancelled here).
      {"save",
       [](DocumentCommandsTest& t, const std::string& p) {
         // Save takes its path from the document and not from a chooser, so the target is set as
         // the document's file. After the checks the castle's name and mark are put back, because
         // the loop compares the same state for every command.
         t.doc.set_document(p);
         t.doc.mark_modified();
         EXPECT_FALSE(save_board_set(t.doc, t.env));
         EXPECT_EQ(t.doc.current_file(), p);
         EXPECT_TRUE(t.doc.modified());
         t.doc.set_document(t.castle);
         t.doc.mark_modified();
       },
       {"chooser"}},
  };
  for (const Command& c : commands) {
    for (const Target& t : targets) {
      SCOPED_TRACE(std::string(c.name) + ", " + t.name);
      ui.log.clear();
      ui.errors.clear();
      c.run(*this, t.path);
      const std::string why = write_failed_message(t.path, t.reason);
      EXPECT_EQ(ui.errors, std::vector<std::string>{why});
      std::vector<std::string> log = {"error: " + why};
      // The commands that ask for a path log the chooser before the error. Save already has its
      // path, so its first entry is the error.
      if (std::string(c.name) != "save") log.insert(log.begin(), "chooser");
      log.insert(log.end(), c.shown_after.begin(), c.shown_after.end());
      EXPECT_EQ(ui.log, log);
      expect_document(castle, 1, "Zelm-Ed  -  castle.zbd *");
      EXPECT_EQ(file_bytes(castle), castle_bytes);
      // A refused save must not create the missing folder, replace an odd path or leave a
      // temporary file.
      EXPECT_EQ(folder_entries(folder), before);
    }
  }
  // The listing compares names only, so the kinds are checked here: an ordinary file under the
  // same name would have passed it.
  EXPECT_TRUE(fs::is_fifo(odd[1].path));
  EXPECT_TRUE(fs::is_socket(odd[2].path));
  // The message names the file and the reason under the editor's own words.
  EXPECT_EQ(write_failed_message("/boards/x.zbd", reason_no_folder),
            "Couldn't write the file, chief.\n\n/boards/x.zbd\nIts folder doesn't exist.");
#endif
}

TEST_F(DocumentCommandsTest, SaveAsCancelledEndsSilently) {
  changed_document();
  EXPECT_FALSE(save_board_set_as(doc, env));
  EXPECT_EQ(ui.log, std::vector<std::string>{"chooser"});
  expect_document(castle, 1, "Zelm-Ed  -  castle.zbd *");
}

// --- Export --------------------------------------------------------------

TEST_F(DocumentCommandsTest, ExportWithTheBinaryFilterWritesWhatSaveWrites) {
  changed_document();
  const std::string target = path("out.pdb");  // the filter decides, not the name
  choose(target, 1);
  export_board_set(doc, env);
  EXPECT_EQ(file_bytes(target), set_bytes(doc.boards()));
  // An export is not a save. The document keeps its own file and stays modified, even though the
  // same bytes now lie in the exported file.
  expect_document(castle, 1, "Zelm-Ed  -  castle.zbd *");
  EXPECT_EQ(ui.log, std::vector<std::string>{"chooser"});
}

TEST_F(DocumentCommandsTest, ExportWithThePalmFilterWritesADatabaseNamedAsTyped) {
  changed_document();
  const std::string target = path("out.bin");
  choose(target, 2);
  // Longer than the name field, which takes 31 characters and a closing zero byte. The nine
  // characters beyond that must be dropped and must not run into the fields that follow.
  const std::string long_name(40, 'n');
  ui.pdb_answers.push_back(long_name);
  export_board_set(doc, env);
  const auto out = file_bytes(target);
  ASSERT_TRUE(out);
  const std::string board_set = set_bytes(doc.boards());
  ASSERT_EQ(out->size(), 326 + board_set.size());
  // The name is cut to 31 bytes and ends in a zero byte.
  EXPECT_EQ(out->substr(0, 32), std::string(31, 'n') + '\0');
  EXPECT_EQ(out->substr(60, 8), "ZbrdZlmr");
  // From offset 326 to the end the database holds exactly the bytes that Save would write, with
  // nothing after them.
  EXPECT_EQ(out->substr(326), board_set);
  expect_document(castle, 1, "Zelm-Ed  -  castle.zbd *");
  EXPECT_EQ(ui.log, (std::vector<std::string>{"chooser", "pdbname"}));
}

TEST_F(DocumentCommandsTest, ExportWithoutAPdbNameLeavesAnEmptyFile) {
  changed_document();
  const std::string target = path("out.pdb");
  put_file(target, "old bytes");
  choose(target, 2);
  ui.pdb_answers.push_back(std::nullopt);
  export_board_set(doc, env);
  EXPECT_EQ(file_bytes(target), "");
  expect_document(castle, 1, "Zelm-Ed  -  castle.zbd *");
}

TEST_F(DocumentCommandsTest, ExportCancelledWritesNothing) {
  changed_document();
  export_board_set(doc, env);  // chooser cancelled
  EXPECT_EQ(ui.log, std::vector<std::string>{"chooser"});
  EXPECT_EQ(folder_entries(folder), std::vector<std::string>{"castle.zbd"});
  expect_document(castle, 1, "Zelm-Ed  -  castle.zbd *");
}

// --- The save prompt -----------------------------------------------------

TEST_F(DocumentCommandsTest, AskSaveAnswersAndSaves) {
  // The result tells the caller whether to go on. No and Yes let it continue, and No is also the
  // answer when there was nothing to save. Cancel stops it, both when the user chose it and when
  // the user chose Yes but the save did not happen.
  struct Case {
    const char* name;
    bool changed;
    bool has_file;
    std::optional<Answer> answer;          // nullopt: no prompt expected
    std::optional<std::string> save_as;    // the Save As chooser's answer
    Answer result;
    bool saved;
  };
  const Case cases[] = {
      {"no changes", false, true, std::nullopt, std::nullopt, Answer::No, false},
      {"No", true, true, Answer::No, std::nullopt, Answer::No, false},
      {"Cancel", true, true, Answer::Cancel, std::nullopt, Answer::Cancel, false},
      {"Yes with a file", true, true, Answer::Yes, std::nullopt, Answer::Yes, true},
      {"Yes, Save As answered", true, false, Answer::Yes, "named.zbd", Answer::Yes, true},
      // The save did not happen, so whatever asked must stop.
      {"Yes, Save As cancelled", true, false, Answer::Yes, std::nullopt, Answer::Cancel, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui.log.clear();
    // An earlier case may have written this file. Without the removal, a save that wrote nothing
    // could pass on the old copy.
    fs::remove(path("named.zbd"));
    changed_document();
    if (!c.has_file) {
      doc.set_document("");
      doc.mark_modified();
    }
    if (!c.changed) doc.set_document(doc.current_file());
    if (c.answer) ui.answers.push_back(platform::answer_name(*c.answer));
    // Only a Yes without a file leads to a chooser. The answer is queued just for that, since an
    // unused one would stay in the queue and be taken by a later case.
    if (!c.has_file && c.answer == Answer::Yes) {
      if (c.save_as)
        choose(path(*c.save_as));
      else
        ui.file_answers.push_back(std::nullopt);
    }
    const std::string file_before = doc.current_file();
    const std::string bytes = set_bytes(doc.boards());

    EXPECT_EQ(ask_save(doc, env), c.result);
    EXPECT_EQ(ui.log.empty(), !c.answer);
    // The mark goes away only through a save. After No the document still counts as modified;
    // dropping the changes is left to the caller.
    EXPECT_EQ(doc.modified(), c.changed && !c.saved);
    const std::string written = c.save_as ? path(*c.save_as) : castle;
    if (c.saved) {
      EXPECT_EQ(file_bytes(written), bytes);
      EXPECT_EQ(doc.current_file(), written);
    } else {
      EXPECT_EQ(doc.current_file(), file_before);
      if (c.has_file) {
        EXPECT_EQ(file_bytes(castle), castle_bytes);
      }
    }
  }
}

// --- Saving never loses a board -------------------------------------------

struct FailingSave {
  const char* name;
  std::function<void(DocumentCommandsTest&)> run;
  // Only the file's name; the loop joins it to the folder.
  const char* target;  // the file the save aims at, existing with old bytes
};

TEST_F(DocumentCommandsTest, AWriteThatFailsKeepsTheOldFileAndTheChanges) {
  if (!file_size_cap_available) GTEST_SKIP() << "this system has no per-process file size limit to fill a disk with";
  // The last case goes through the prompt: a Yes whose write fails must come back as Cancel, so
  // that the caller does not discard the boards.
  const FailingSave cases[] = {
      {"save", [](DocumentCommandsTest& t) { EXPECT_FALSE(save_board_set(t.doc, t.env)); }, "castle.zbd"},
      {"save as",
       [](DocumentCommandsTest& t) {
         t.choose(t.path("other.zbd"));
         EXPECT_FALSE(save_board_set_as(t.doc, t.env));
       },
       "other.zbd"},
      {"export bin",
       [](DocumentCommandsTest& t) {
         t.choose(t.path("other.zbd"), 1);
         export_board_set(t.doc, t.env);
       },
       "other.zbd"},
      {"export pdb",
       [](DocumentCommandsTest& t) {
         t.choose(t.path("other.zbd"), 2);
         t.ui.pdb_answers.push_back("name");
         export_board_set(t.doc, t.env);
       },
       "other.zbd"},
      {"prompt answered Yes",
       [](DocumentCommandsTest& t) {
         t.ui.answers.push_back("Yes");
         EXPECT_EQ(ask_save(t.doc, t.env), Answer::Cancel);
       },
       "castle.zbd"},
  };
  for (const FailingSave& c : cases) {
    SCOPED_TRACE(c.name);
    ui.errors.clear();
    changed_document();
    // Three more boards than the old file: the new bytes cannot fit under the limit.
    doc.append_board();
    doc.append_board();
    doc.append_board();
    // The second target gets the same old bytes as castle.zbd, so one comparison serves whichever
    // file the command aims at.
    put_file(path("other.zbd"), castle_bytes);
    {
      // The old file has two count bytes and two blocks of 110, 222 bytes in all, so the limit is
      // 242. The six boards now in memory need 662, and the write fails partway. The limit ends
      // with the inner block and covers nothing but the command.
      FileSizeLimit limit(castle_bytes.size() + 20);
      c.run(*this);
    }
    // The message names the file and gives the system's reason.
    ASSERT_EQ(ui.errors.size(), 1u);
    // With an empty reason the message is just its fixed beginning, the words and the path. The
    // system's own wording varies, so the case asks only that some text follows.
    const std::string named = write_failed_message(path(c.target), "");
    EXPECT_EQ(ui.errors[0].substr(0, named.size()), named);
    EXPECT_GT(ui.errors[0].size(), named.size());
    // The old bytes must survive whole even though the write had begun, so the target may not be
    // emptied before the new bytes are complete.
    EXPECT_EQ(file_bytes(path(c.target)), castle_bytes);
    expect_document(castle, 1, "Zelm-Ed  -  castle.zbd *");
    // No half-written file is left beside the target.
    EXPECT_EQ(folder_entries(folder), (std::vector<std::string>{"castle.zbd", "other.zbd"}));
  }
}

// What Windows itself holds against a save: another program that has the
// file open without sharing it, or the file's read-only attribute. The
// message names the file and the reason; the file and the changes stay.
TEST_F(DocumentCommandsTest, ASaveThatWindowsRefusesNamesTheFileAndTheReason) {
#ifndef _WIN32
  GTEST_SKIP() << "files held open by another program and the read-only attribute are Windows's";
#else
  struct Case {
    const char* name;
    std::function<void(DocumentCommandsTest&)> run;
    std::vector<std::string> log_after;  // after the message
  };
  const Case commands[] = {
      {"save", [](DocumentCommandsTest& t) { EXPECT_FALSE(save_board_set(t.doc, t.env)); }, {}},
      {"export bin",
       [](DocumentCommandsTest& t) {
         t.choose(t.castle, 1);
         export_board_set(t.doc, t.env);
       },
       {}},
  };
  for (const Case& c : commands) {
    SCOPED_TRACE(c.name);
    changed_document();
    // The wide Windows calls take UTF-16, so the path is converted and not passed as bytes.
    const std::wstring name = QString::fromStdString(castle).toStdWString();
    // Stands in for the other program. The share mode lets others read the file but not write,
    // delete or rename it while this handle is open, so the save can neither write into the file
    // nor put a new one in its place.
    const HANDLE other = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    ui.errors.clear();
    c.run(*this);
    // Closed before the checks, so the handle does not get in the way of the next round, which
    // writes the file again.
    CloseHandle(other);
    EXPECT_EQ(ui.errors, std::vector<std::string>{write_failed_message(castle, reason_in_use)});
    EXPECT_EQ(file_bytes(castle), castle_bytes);
    expect_document(castle, 1, "Zelm-Ed  -  castle.zbd *");
    EXPECT_EQ(folder_entries(folder), std::vector<std::string>{"castle.zbd"});
  }

  // Read-only: Save says why, then asks for another file (cancelled here).
  changed_document();
  const std::wstring name = QString::fromStdString(castle).toStdWString();
  ASSERT_TRUE(SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_READONLY));
  ui.log.clear();
  ui.errors.clear();
  EXPECT_FALSE(save_board_set(doc, env));
  // The attribute is taken off again at once: Windows does not delete a read-only file, and the
  // temporary folder could not be cleared away.
  SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_NORMAL);
  const std::string why = write_failed_message(castle, reason_read_only);
  EXPECT_EQ(ui.log, (std::vector<std::string>{"error: " + why, "chooser"}));
  EXPECT_EQ(file_bytes(castle), castle_bytes);
  expect_document(castle, 1, "Zelm-Ed  -  castle.zbd *");
#endif
}

// A path longer than the 259 characters of Windows's old limit is saved,
// exported and opened again whole.
TEST_F(DocumentCommandsTest, APathOf300CharactersIsSavedAndOpened) {
  // Folders of 100 characters and a separator are added while more than 101 characters are
  // missing. From a folder of 30 characters the lengths are 131 and then 232. The remaining 68 are
  // left for the file name, so no single name comes near the usual limit of 255.
  std::string long_folder = folder;
  while (300 - long_folder.size() > 101) long_folder += std::string(100, 'd') + "/";
  fs::create_directories(long_folder);
  // Fills up to exactly 300 characters, the four of the ending included. In the example above that
  // is 64 letters and ".zbd".
  const std::string file = long_folder + std::string(300 - long_folder.size() - 4, 'f') + ".zbd";
  ASSERT_EQ(file.size(), 300u);
  make_set({0x07, 0x08});
  const std::string bytes = set_bytes(doc.boards());
  choose(file);
  ASSERT_TRUE(save_board_set_as(doc, env));
  EXPECT_EQ(doc.current_file(), file);
  EXPECT_EQ(file_bytes(file), bytes);
  // Saved again over itself, and exported beside it.
  doc.mark_modified();
  // The first save created the file; this one has to replace an existing file at the long path,
  // which takes other steps.
  EXPECT_TRUE(save_board_set(doc, env));
  const std::string copy = file.substr(0, file.size() - 4) + ".bin";
  choose(copy, 1);
  export_board_set(doc, env);
  EXPECT_EQ(file_bytes(copy), bytes);
  EXPECT_TRUE(ui.errors.empty());

  // Clears the document first, so that the boards and the name checked below can only come from
  // the file.
  new_board_set(doc);
  choose(file);
  open_board_set(doc, env);
  EXPECT_EQ(doc.current_file(), file);
  EXPECT_EQ(set_bytes(doc.boards()), bytes);
}

TEST_F(DocumentCommandsTest, ASetTooLargeForTheFileIsNeverWritten) {
  const std::pair<const char*, std::function<void(DocumentCommandsTest&)>> cases[] = {
      {"save", [](DocumentCommandsTest& t) { EXPECT_FALSE(save_board_set(t.doc, t.env)); }},
      {"save as", [](DocumentCommandsTest& t) { EXPECT_FALSE(save_board_set_as(t.doc, t.env)); }},
      {"export", [](DocumentCommandsTest& t) { export_board_set(t.doc, t.env); }},
      {"prompt answered Yes",
       [](DocumentCommandsTest& t) {
         t.ui.answers.push_back("Yes");
         EXPECT_EQ(ask_save(t.doc, t.env), Answer::Cancel);
       }},
  };
  changed_document();
  // The bound is included, which gives one board more than the file allows. Starting from three
  // boards, the loop runs once for each number from 3 up to the limit, so the count ends at the
  // limit plus one.
  for (long i = doc.count(); i <= max_file_boards; ++i) doc.append_board();
  ASSERT_EQ(doc.count(), max_file_boards + 1);
  for (const auto& [name, run] : cases) {
    SCOPED_TRACE(name);
    ui.log.clear();
    // An answer is ready, but the log must show no chooser: the size is checked before a path is
    // asked for. The unused answer is thrown away after the command so that it does not pile up
    // over the cases.
    ui.file_answers.push_back(platform::FileChoice{path("other.zbd"), 1});
    run(*this);
    ui.file_answers.clear();
    const std::string message = std::string("error: ") + too_many;
    if (std::string(name) == "prompt answered Yes")
      EXPECT_EQ(ui.log, (std::vector<std::string>{"prompt", message}));
    else
      EXPECT_EQ(ui.log, std::vector<std::string>{message});
    EXPECT_EQ(file_bytes(castle), castle_bytes);
    EXPECT_EQ(folder_entries(folder), std::vector<std::string>{"castle.zbd"});
    expect_document(castle, 1, "Zelm-Ed  -  castle.zbd *");
  }
}

}  // namespace

// --- Reading a set into the document -----------------------------------------

namespace {

// One board as it lies in the file: 110 bytes, the first two being the reserved byte and the
// flags, the rest filled with one value. Different fills make the blocks easy to tell apart.
std::string block(std::uint8_t reserved, std::uint8_t flags, std::uint8_t fill = 0xFF) {
  std::string b(110, static_cast<char>(fill));
  b[0] = static_cast<char>(reserved);
  b[1] = static_cast<char>(flags);
  return b;
}

// The count is stored high byte first, so count(3) gives 00 03. The braces build a string of these
// two characters; with parentheses the first would be taken as a length.
std::string count(unsigned n) { return {static_cast<char>(n >> 8), static_cast<char>(n & 0xFF)}; }

bool load(Document& doc, const std::string& bytes) { return load_board_set(doc, bytes); }

}  // namespace

TEST_F(DocumentCommandsTest, FilesWithoutACountChangeNothing) {
  for (const std::string& bytes : {std::string(), std::string(1, '\0'), std::string(1, '\x05')}) {
    SCOPED_TRACE(bytes.size());
    changed_document();
    // Moves off the last board, where a load would end up. If the reader had touched the set, the
    // index would no longer be 1.
    doc.go_to(1);
    const std::string before = set_bytes(doc.boards());
    // The reader reports failure by its result alone. It shows no message, because without a count
    // it has not begun to replace anything.
    EXPECT_FALSE(load(doc, bytes));
    EXPECT_TRUE(ui.log.empty());
    EXPECT_EQ(set_bytes(doc.boards()), before);
    EXPECT_EQ(doc.board_index(), 1);
    expect_document(castle, 1, "Zelm-Ed  -  castle.zbd *");
  }
}

// Three boards announced, the third cut anywhere, even inside its header bytes.
TEST_F(DocumentCommandsTest, ACutFileShowsTheMessageOnceAndLeavesOneBlankBoardAndNoDocument) {
  const std::string whole = count(3) + block(0, 1, 0x10) + block(2, 3, 0x11) + block(4, 5, 0x12);
  // How many bytes of the third block remain. 0 cuts right after the second board, 1 between the
  // two header bytes, 2 right after them, and 109 leaves the block one byte short. The two whole
  // boards before it must not be kept in any of these cases.
  for (std::size_t third : {0u, 1u, 2u, 3u, 50u, 109u}) {
    SCOPED_TRACE(third);
    ui.errors.clear();
    changed_document();
    EXPECT_FALSE(load(doc, whole.substr(0, 2 + 220 + third)));
    EXPECT_EQ(ui.errors, std::vector<std::string>{bad_file});
    EXPECT_TRUE(is_blank_single_board(doc.boards()));
    expect_document("", 0, "Zelm-Ed");
  }
}

TEST_F(DocumentCommandsTest, TheReaderLeavesNamingTheDocumentToItsCaller) {
  changed_document();
  EXPECT_TRUE(load(doc, count(2) + block(0x01, 0x81, 0x10) + block(0x02, 0x82, 0x04)));
  EXPECT_EQ(doc.board_index(), 1) << "the last board is current";
  // The boards are new but the name is still the old one. The caller has to name the document
  // after a successful load, or a save would write these boards over castle.zbd.
  EXPECT_EQ(doc.current_file(), castle);
  EXPECT_TRUE(ui.errors.empty());
}

TEST_F(DocumentCommandsTest, OutOfMemoryStopsTheReadingAndDropsTheOldFileName) {
  doc.set_document("/levels/castle.zbd");
  // Allows two boards where the file announces three, so the reading fails partway with some
  // boards already made.
  doc.set_alloc_limit(2);
  EXPECT_FALSE(load(doc, count(3) + block(1, 1) + block(2, 2) + block(3, 3)));
  EXPECT_EQ(ui.errors, std::vector<std::string>{"Error creating the board, chief."});
  // No part of the file stays under the old name, where a save would
  // overwrite the old file with it.
  EXPECT_EQ(doc.current_board(), nullptr);
  expect_document("", 0, "Zelm-Ed");
  // Open then goes on with one blank board, when one can be had.
  doc.set_alloc_limit(-1);
  // The reader itself leaves the set empty after running out of memory. This call then supplies
  // the blank board, so it has to follow a failed load before anything uses the current board.
  keep_a_board(doc);
  EXPECT_TRUE(is_blank_single_board(doc.boards()));
}

TEST_F(DocumentCommandsTest, OutOfMemoryOnCountZeroLeavesTheSetEmpty) {
  doc.set_alloc_limit(0);
  // A count of zero is a readable count, unlike an empty file. The reader still needs a board for
  // it, and since none can be made it fails with a message and does not report an empty set as
  // loaded.
  EXPECT_FALSE(load(doc, count(0)));
  EXPECT_EQ(ui.errors, std::vector<std::string>{"Error creating the board, chief."});
  EXPECT_EQ(doc.current_board(), nullptr);
}
