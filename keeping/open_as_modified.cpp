#include "keeping/open_as_modified.h"

#include "document/board_document.h"

void open_as_modified(Document& doc, std::vector<Board> boards, const std::string& path, int current) {
  doc.replace(std::move(boards));
  // The new history's clean state is one that no undo reaches: these boards
  // are not what the file holds.
  if (current >= 0 && current < doc.count()) doc.go_to(current);
  doc.set_document(path);
  doc.history().resetClean();
  doc.mark_modified();
}
