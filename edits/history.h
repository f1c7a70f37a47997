#pragma once
// The history of edits: one QUndoStack for the one document. Its clean state
// drives the document's modified mark: reaching the state last saved or
// loaded clears the mark, leaving it sets it.
#include <QUndoStack>
#include <cstdint>

#include "files/board_block.h"

namespace edits {

// Steps kept; older ones are dropped.
inline constexpr int history_limit = 1000;

QUndoStack& history();

// Adds a command whose edit was already carried out.
void record(QUndoCommand* done);

// Forgets every step; the state now is the clean one.
void clear_history();

// To be run after every command: a replaced set (New, Open, Reopen, a bad
// file) starts a new history, and a document without unsaved changes (after
// a save or a load) makes the state now the clean one.
void follow_document();

// The edits, carried out on the current board and recorded. Each returns
// whether the set changed.
bool insert();
bool append();
bool remove();
bool cut();  // the caller copied the board first
bool paste(const BoardBlock& block);
bool move_earlier();
bool move_later();
bool set_flags(std::uint8_t flags);
// One step back or forward; false when there is none. The board that
// changed becomes current.
bool undo();
bool redo();

}  // namespace edits
