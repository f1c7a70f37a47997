#pragma once
// A step on several boards that was refused, said as the one-board steps
// say it: over a file's limit, or no memory for the boards.
#include "document/pack_edits.h"
#include "board/board_set.h"
#include "platform/platform.h"
#include "window/commands.h"

// Shows why `result` changed nothing; true when the step was made or there
// was nothing to do.
inline bool say_pack_refusal(PackResult result) {
  if (result == PackResult::board_limit) platform::show_error(msg_board_limit);
  if (result == PackResult::no_memory) platform::show_error(msg_board_alloc);
  return result == PackResult::done || result == PackResult::unchanged;
}
