#include "shell/open_as_modified.h"

#include <sstream>
#include <vector>

#include "document/board_document.h"
#include "files/board_set_file.h"
#include "shell/document_commands.h"

bool open_as_modified(Document& doc, const QByteArray& bytes, const std::string& path, int current) {
  const std::string text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  // Read whole first: a damaged copy must not leave the editor between the
  // old boards and the new, nor with the blank board a cut file gives.
  {
    std::istringstream check(text);
    std::vector<Board> boards;
    if (read_board_set(check, boards, doc.room()) != ReadResult::Read) return false;
  }
  std::istringstream in(text);
  if (!load_board_set(doc, in)) return false;
  // The new history's clean state is one that no undo reaches: these boards
  // are not what the file holds.
  if (current >= 0 && current < doc.count()) doc.go_to(current);
  doc.set_document(path);
  doc.history().resetClean();
  doc.mark_modified();
  return true;
}
