// A process that saves a full board set to the file named on its command line,
// for tests that kill it partway through the save or cap the size of the files
// it may write.
//   save_child PATH [MAX_FILE_BYTES]
// Standard output: "R" just before the save starts, then
// "D <result> <modified> <microseconds>", one "E <message>" per message
// (line breaks in a message shown as '|') and "C <choosers>", how many
// times another file was asked for. A Save As that Save falls back to is
// cancelled.
#include <QCoreApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "board/board_set.h"
#include "platform/scripted_platform.h"
#include "document/board_document.h"
#include "commands/document_commands.h"
#include "commands/environment.h"
#include "file_size_cap.h"

namespace {

// The largest set the file holds; board k is told apart by its header bytes
// and cells.
void make_full_set(Document& doc) {
  std::vector<Board> boards(65535, BoardSet().make_board());
  for (long k = 0; k < 65535; ++k) {
    Board& b = boards[static_cast<std::size_t>(k)];
    b.reserved = static_cast<std::uint8_t>(k);
    b.bonus_flags = static_cast<std::uint8_t>(k >> 8);
    for (int i = 0; i < board_cells; ++i) b.cell(i) = static_cast<std::uint8_t>(k + i);
  }
  doc.replace(boards);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  QCoreApplication app(argc, argv);
  // The backup the save keeps goes to a data folder of this run, not the
  // user's.
  QTemporaryDir data;
  Environment env = Environment::in_folder(data.path());
  platform::ScriptedBackend shown;
  platform::ScriptedBackend::Scope scope(shown);

  Document doc;
  make_full_set(doc);
  doc.set_document(argv[1]);
  doc.mark_modified();

  if (argc > 2) {
    // A full disk: writes past the cap fail.
    if (!cap_file_size(std::strtoull(argv[2], nullptr, 10))) return 4;
  }

  if (std::fputs("R\n", stdout) < 0 || std::fflush(stdout) != 0) return 5;
  const auto start = std::chrono::steady_clock::now();
  const bool saved = save_board_set(doc, env);
  const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);

  std::printf("D %d %d %lld\n", saved ? 1 : 0, doc.modified() ? 1 : 0, static_cast<long long>(took.count()));
  // Out at once: a kill after this line came after the save.
  std::fflush(stdout);
  // One line per message, its line breaks shown as '|'.
  for (std::string e : shown.errors) {
    for (char& c : e)
      if (c == '\n') c = '|';
    std::printf("E %s\n", e.c_str());
  }
  std::printf("C %d\n", static_cast<int>(shown.requests.size()));
  std::fflush(stdout);
  return 0;
}
