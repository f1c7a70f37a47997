#include "keeping/open_as_modified.h"

#include <sstream>
#include <vector>

#include "document/board_document.h"
#include "files/board_set_file.h"

bool open_as_modified(Document& doc, const QByteArray& bytes, const std::string& path, int current) {
  const std::string text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  // Read whole first: a damaged copy must not leave the editor between the
  // old boards and the new, nor with the blank board a cut file gives.
  std::istringstream in(text);
  std::vector<Board> boards;
  if (read_board_set(in, boards, doc.room()) != ReadResult::Read) return false;
  doc.replace(std::move(boards));
  // The new history's clean state is one that no undo reaches: these boards
  // are not what the file holds.
  if (current >= 0 && current < doc.count()) doc.go_to(current);
  doc.set_document(path);
  doc.history().resetClean();
  doc.mark_modified();
  return true;
}
