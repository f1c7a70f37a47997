// Any bytes as the database name: the name block holds at most 31 of them
// and then zeros, and the export writes that block as its name field around
// an otherwise unchanged database.
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>
#include <string_view>

#include "board/board_set.h"
#include "files/board_set_file.h"
#include "files/pdb_export.h"
#include "fuzz_check.h"

namespace {

std::int64_t fixed_clock() { return 1'000'000'000; }

// The header and the high-score record between the name and the boards are
// the same for every name and every set.
std::string fixed_part() {
  static const std::string part = [] {
    std::ostringstream out;
    export_pdb(out, {}, PdbNameBlock{}, fixed_clock);
    return out.str().substr(pdb_name_size, pdb_record1_offset - pdb_name_size);
  }();
  return part;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quiet_platform();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const PdbNameBlock block = make_pdb_name_block(text);

  std::size_t length = 0;
  while (length < size && length < pdb_name_max && data[length] != 0) ++length;
  for (std::size_t i = 0; i < pdb_name_size; ++i) FUZZ_CHECK(block[i] == (i < length ? data[i] : 0));
  FUZZ_CHECK(block[pdb_name_max] == 0);

  // An empty set, one board or two, filled from the name's bytes.
  const std::string middle = fixed_part();
  const std::size_t boards = size % 3;
  std::vector<Board> set(boards, BoardSet().make_board());
  for (std::size_t k = 0; k < boards; ++k)
    for (int i = 0; i < board_cells && size > 0; ++i) set[k].cell(i) = data[(i + k) % size];

  std::ostringstream out;
  FUZZ_CHECK(export_pdb(out, set, block, fixed_clock));
  const std::string pdb = out.str();
  FUZZ_CHECK(pdb.size() == 328 + board_block_bytes * boards);
  FUZZ_CHECK(std::memcmp(pdb.data(), block.data(), pdb_name_size) == 0);
  FUZZ_CHECK(pdb.compare(pdb_name_size, middle.size(), middle) == 0);
  std::ostringstream set_file;
  FUZZ_CHECK(write_board_set(set_file, set));
  FUZZ_CHECK(pdb.compare(pdb_record1_offset, std::string::npos, set_file.str()) == 0);
  return 0;
}
