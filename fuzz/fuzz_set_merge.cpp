// Three board sets made from the input, rich in copies as packs are: the
// three-way merge and the diff never crash, and the merge keeps its laws:
// what one side did is the merge when the other side did nothing or the
// same, and cells painted on different boards of the two sides merge
// without a conflict, each on its board.
//
// The input: three counts (the low 4 bits of bytes 0 to 2), then 3 bytes
// per board, base first, then ours, then theirs: a kind (blank, blank with
// one cell set, a template with one cell set, the template with its flags
// set), a cell and a value. Boards past the end of the input are blank.
#include <cstdint>
#include <string>

#include "files/board_blocks.h"
#include "files/set_alignment.h"
#include "files/set_diff.h"
#include "files/set_merge.h"
#include "fuzz_check.h"

namespace {

class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }

 private:
  const std::uint8_t* data_;
  std::size_t size_, at_ = 0;
};

BoardBlock template_board() {
  BoardBlock b;
  b.fill(0xFF);
  b[1] = 0x80;
  for (int k = 0; k < 20; ++k) b[static_cast<std::size_t>(2 + k * 5)] = static_cast<std::uint8_t>(0x10 + k);
  return b;
}

BoardBlocks read_set(Reader& in, int count) {
  static const BoardBlock shape = template_board();
  BoardBlocks set(static_cast<std::size_t>(count));
  for (BoardBlock& b : set) {
    const std::uint8_t kind = in.next(), cell = in.next(), value = in.next();
    b.fill(0xFF);
    switch (kind % 4) {
      case 0:
        break;
      case 1:
        b[2 + cell % 108] = value;
        break;
      case 2:
        b = shape;
        b[2 + cell % 108] = value;
        break;
      default:
        b = shape;
        b[1] = value;
    }
  }
  return set;
}

int differing_bytes(const BoardBlocks& x, const BoardBlocks& y) {
  int d = 0;
  for (std::size_t k = 0; k < x.size(); ++k) d += block_distance(x[k], y[k]);
  return d;
}

void check_clean(const BoardBlocks& base, const BoardBlocks& ours, const BoardBlocks& theirs, const BoardBlocks& want) {
  const MergeResult r = merge_sets(base, ours, theirs);
  FUZZ_CHECK(r.conflicts.empty());
  FUZZ_CHECK(r.merged == want);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reader in(data, size);
  const int counts[3] = {in.next() % 16, in.next() % 16, in.next() % 16};
  const BoardBlocks base = read_set(in, counts[0]);
  const BoardBlocks ours = read_set(in, counts[1]);
  const BoardBlocks theirs = read_set(in, counts[2]);

  const MergeResult r = merge_sets(base, ours, theirs);
  for (const MergeConflict& c : r.conflicts) {
    FUZZ_CHECK(c.base_board >= 0 && c.base_board < static_cast<int>(base.size()));
    FUZZ_CHECK(c.board >= -1 && c.board < static_cast<int>(r.merged.size()));
  }
  FUZZ_CHECK(r.merged.size() <= base.size() + ours.size() + theirs.size());
  merge_report(r);
  diff_text(base, ours, "a", "b");

  // The alignment pairs boards in order on both sides, each once.
  const SetAlignment al = align_sets(base, ours);
  int last = -1;
  for (std::size_t i = 0; i < base.size(); ++i) {
    const int j = al.a_to_b[i];
    if (j < 0) continue;
    FUZZ_CHECK(al.b_to_a[static_cast<std::size_t>(j)] == static_cast<int>(i));
    if (al.moved[i]) continue;
    FUZZ_CHECK(j > last);
    last = j;
  }

  check_clean(base, ours, base, ours);
  check_clean(base, base, theirs, theirs);
  check_clean(base, ours, ours, ours);

  // Ours' and theirs' boards as edits in place of the base's, each board
  // edited on one side at most; while each side's edits are fewer than
  // the 112 bytes of a removal and an addition, no alignment beats
  // keeping every board in place.
  if (ours.size() == base.size() && theirs.size() == base.size()) {
    BoardBlocks o = base, t = base, both = base;
    for (std::size_t k = 0; k < base.size(); ++k) {
      if (k % 2) o[k] = both[k] = ours[k];
      else t[k] = both[k] = theirs[k];
    }
    if (differing_bytes(base, o) < 2 * unpaired_cost && differing_bytes(base, t) < 2 * unpaired_cost)
      check_clean(base, o, t, both);
  }
  return 0;
}
