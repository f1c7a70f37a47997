#include "shell/open_as_modified.h"

#include <sstream>
#include <string_view>

#include "document/document.h"
#include "edits/history.h"
#include "files/board_blocks.h"
#include "files/board_set_file.h"
#include "shell/commands.h"

bool open_as_modified(const QByteArray& bytes, const std::string& path) {
  // Checked whole first: a damaged copy must not leave the editor between
  // the old boards and the new.
  BoardBlocks checked;
  std::string why;
  const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  if (!parse_board_set_bytes(view, checked, why)) return false;
  std::istringstream in{std::string(view)};
  if (!read_board_set(in)) return false;
  // A new history whose clean state no undo reaches: these boards are not
  // what the file holds.
  edits::clear_history();
  set_document(path);
  edits::history().resetClean();
  mark_modified();
  refresh();
  return true;
}
