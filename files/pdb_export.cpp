#include "files/pdb_export.h"

#include <chrono>

#include "files/board_set_file.h"

PdbNameBlock make_pdb_name_block(std::string_view text) {
  PdbNameBlock block{};
  for (std::size_t i = 0; i < text.size() && i < pdb_name_max && text[i] != '\0'; ++i)
    block[i] = static_cast<std::uint8_t>(text[i]);
  return block;
}

std::int64_t system_clock_seconds() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

bool export_pdb(std::ostream& out, const std::vector<Board>& boards, const PdbNameBlock& name, Clock clock) {
  if (!board_set_fits_file(static_cast<long>(boards.size()))) return false;

  // The name field runs to the name's terminating zero, then zeros.
  PdbNameBlock field{};
  for (int i = 0; i < pdb_name_max && name[i] != 0; ++i) field[i] = name[i];
  out.write(reinterpret_cast<const char*>(field.data()), pdb_name_size);

  write_be(out, 0, 2);  // attributes
  write_be(out, 0, 2);  // version
  const auto date = static_cast<std::uint32_t>(static_cast<std::uint64_t>(clock()) + palm_epoch_offset);
  write_be(out, date, 4);  // creation
  write_be(out, date, 4);  // modification
  for (int i = 0; i < 4; ++i) write_be(out, 0, 4);  // backup, mod number, app info, sort info
  out.write("Zbrd", 4);
  out.write("Zlmr", 4);
  write_be(out, 0, 4);  // unique id seed
  write_be(out, 0, 4);  // next record list
  write_be(out, 2, 2);  // records
  write_be(out, pdb_record0_offset, 4);
  write_be(out, 0, 1);
  write_be(out, 0, 3);
  write_be(out, pdb_record1_offset, 4);
  write_be(out, 0, 1);
  write_be(out, 0, 3);
  write_be(out, 0, 2);  // gap

  // Record 0: the default high-score table.
  for (int i = 0; i < 5; ++i) write_be(out, 0, 2);
  static const char no_name[17] = "----------------";
  for (int j = 0; j < 10; ++j) {
    write_be(out, static_cast<std::uint32_t>(2000 - 100 * j), 4);
    write_be(out, 0, 1);
    out.write(no_name, sizeof no_name);
  }

  // Record 1: the board set file.
  return write_board_set(out, boards) && static_cast<bool>(out);
}
