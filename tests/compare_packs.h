#pragma once
// Board sets for the comparison's and the merge session's tests: sets
// written as words, and random packs rich in what makes an alignment hard
// (blank boards, copies of a template with a cell or the flags changed, a
// board unlike the others).
#include <cstdint>
#include <random>
#include <sstream>
#include <string>

#include "board/board_set.h"
#include "files/board_blocks.h"

namespace compare_packs {

// A board of its own: every byte drawn from `id`, so that two of them differ
// in almost all 110 (more than a removal and an addition cost together).
inline BoardBlock board(int id) {
  std::mt19937 rng(static_cast<std::uint32_t>(id) * 7919u + 1u);
  BoardBlock b;
  for (std::uint8_t& v : b) v = static_cast<std::uint8_t>(rng());
  return b;
}

// The block's byte of a cell by the editor's number, column by column.
inline std::uint8_t& cell_of(BoardBlock& b, int cell) { return b[static_cast<std::size_t>(2 + Board::row_major(cell))]; }

// A set as words: a letter is a board ("A", "B", ...; "_" a blank board);
// after it, numbers joined by "," are cells it has changed (by the editor's
// number, each to 0x3C), "f" its flags changed and "r" its reserved byte.
// "A B4,20 Cf" is three boards, B with cells 4 and 20 changed.
inline BoardBlocks set_of(const std::string& words) {
  BoardBlocks set;
  std::istringstream in(words);
  for (std::string w; in >> w;) {
    BoardBlock b;
    if (w[0] == '_') b.fill(0xFF);
    else b = board(w[0] - 'A' + 1);
    std::string rest = w.substr(1);
    for (char& c : rest)
      if (c == ',') c = ' ';
    std::istringstream parts(rest);
    for (std::string p; parts >> p;) {
      for (std::size_t at = 0; at < p.size();) {
        if (p[at] == 'f') b[1] ^= 0x01, ++at;
        else if (p[at] == 'r') b[0] ^= 0x01, ++at;
        else {
          std::size_t used = 0;
          cell_of(b, std::stoi(p.substr(at), &used)) = 0x3C;
          at += used;
        }
      }
    }
    set.push_back(b);
  }
  return set;
}

class PackMaker {
 public:
  explicit PackMaker(std::uint32_t seed) : rng_(seed) {}

  int pick(int n) { return static_cast<int>(rng_() % static_cast<std::uint32_t>(n)); }

  BoardBlock any_board() {
    BoardBlock b;
    b.fill(0xFF);
    switch (pick(6)) {
      case 0:
      case 1:
        break;  // blank
      case 2:
        b[2 + pick(4)] = static_cast<std::uint8_t>(0x10 + pick(2));  // one brick, in few places
        break;
      case 3:
      case 4:
        b = board(1);
        if (pick(2)) b[2 + pick(108)] = static_cast<std::uint8_t>(pick(3));
        else b[1] = static_cast<std::uint8_t>(pick(3));
        break;
      default:
        for (std::uint8_t& v : b) v = static_cast<std::uint8_t>(rng_());
    }
    return b;
  }
  BoardBlocks pack(int most) {
    BoardBlocks s(static_cast<std::size_t>(pick(most + 1)));
    for (BoardBlock& b : s) b = any_board();
    return s;
  }
  // A few cells painted, now and then the flags or the reserved byte.
  void edit(BoardBlock& b) {
    for (int cells = 1 + pick(3); cells-- > 0;) b[static_cast<std::size_t>(2 + pick(108))] = static_cast<std::uint8_t>(0x10 + pick(4));
    if (pick(4) == 0) b[1] = static_cast<std::uint8_t>(pick(256));
    if (pick(8) == 0) b[0] = static_cast<std::uint8_t>(pick(256));
  }
  // The pack after a few inserts, removals, moves and edits.
  BoardBlocks change(BoardBlocks s) {
    for (int steps = pick(5); steps-- > 0;) {
      const std::size_t at = static_cast<std::size_t>(pick(static_cast<int>(s.size()) + 1));
      switch (pick(4)) {
        case 0:
          s.insert(s.begin() + static_cast<long>(at), any_board());
          break;
        case 1:
          if (at < s.size()) s.erase(s.begin() + static_cast<long>(at));
          break;
        case 2:
          if (at < s.size()) {
            const BoardBlock moving = s[at];
            s.erase(s.begin() + static_cast<long>(at));
            s.insert(s.begin() + pick(static_cast<int>(s.size()) + 1), moving);
          }
          break;
        default:
          if (at < s.size()) edit(s[at]);
      }
    }
    return s;
  }

 private:
  std::mt19937 rng_;
};

}  // namespace compare_packs
