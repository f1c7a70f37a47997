/*
 * Goes from the fixed header through the record list to record 1, checking that each part fits in
 * the file before reading from it. The first check that fails words its reason and ends the
 * search. Numbers are read by be(), which tests no bounds itself, so the order of the checks
 * matters.
 */
#include "files/pdb_import.h"

#include <cstdint>

#include "files/board_blocks.h"

namespace {

constexpr std::size_t header_size = 78;
constexpr std::size_t entry_size = 8;
constexpr std::size_t type_at = 60, creator_at = 64, attributes_at = 32, records_at = 76;
constexpr std::uint32_t resource_database = 0x0001;
constexpr int board_record = 1;

// Big-endian: bytes 01 46 give 1 * 256 + 70 = 326. The caller makes sure that `at + width` stays
// within `s`; the cast keeps bytes from 0x80 up from being sign-extended.
std::uint32_t be(std::string_view s, std::size_t at, int width) {
  std::uint32_t v = 0;
  for (int i = 0; i < width; ++i) v = v << 8 | static_cast<unsigned char>(s[at + static_cast<std::size_t>(i)]);
  return v;
}

// Four bytes shown as text, with anything unprintable as '?'.
std::string four_chars(std::string_view s) {
  std::string t;
  for (char c : s) t += c >= 0x20 && c < 0x7F ? c : '?';
  return t;
}

}  // namespace

bool pdb_board_record(std::string_view file, std::string& record, std::string& why) {
  // Cleared before the first check, so that every failing return leaves it empty.
  record.clear();
  if (file.size() < header_size) {
    why = "too short for a Palm database header (" + std::to_string(file.size()) + " of 78 bytes)";
    return false;
  }
  const std::string_view type = file.substr(type_at, 4), creator = file.substr(creator_at, 4);
  if (type != "Zbrd" || creator != "Zlmr") {
    why = "not a Zelmor board database: its type is '" + four_chars(type) + "' and its creator '" +
          four_chars(creator) + "', not 'Zbrd' and 'Zlmr'";
    return false;
  }
  if (be(file, attributes_at, 2) & resource_database) {
    why = "a resource database, not a board database";
    return false;
  }
  const std::size_t count = be(file, records_at, 2);
  if (count <= board_record) {
    why = "the database holds " + std::to_string(count) + " record" + (count == 1 ? "" : "s") +
          ", no board record (record 1)";
    return false;
  }
  // `count` is at least 2 here and at most 65535, so the product cannot overflow.
  if (file.size() < header_size + entry_size * count) {
    why = "damaged header: the list of " + std::to_string(count) + " records runs past the end of the file";
    return false;
  }
  // A record runs from its offset to the next record's, the last one to the
  // end of the file.
  auto offset = [&](std::size_t r) { return static_cast<std::size_t>(be(file, header_size + entry_size * r, 4)); };
  const std::size_t list_end = header_size + entry_size * count;
  const std::size_t begin = offset(board_record);
  const std::size_t end = board_record + 1 < count ? offset(board_record + 1) : file.size();
  // Two records give a list end of 94, so a first record at 96 passes. This order also keeps `end
  // - begin` from wrapping; an empty record passes here and fails the size check below.
  if (offset(0) < list_end || offset(0) > begin || begin > end || end > file.size()) {
    why = "damaged header: record 1 would run from byte " + std::to_string(begin) + " to byte " +
          std::to_string(end) + " of a file of " + std::to_string(file.size()) + " bytes";
    return false;
  }
  const std::string_view bytes = file.substr(begin, end - begin);
  if (bytes.size() < 2) {
    why = "record 1 holds " + std::to_string(bytes.size()) + " bytes, too few for a board count";
    return false;
  }
  const std::size_t boards = be(bytes, 0, 2);
  // An exact match: surplus bytes are refused as well as missing ones.
  if (bytes.size() != board_set_size(boards)) {
    why = "record 1 is not a board set: its count of " + std::to_string(boards) + " boards needs " +
          std::to_string(board_set_size(boards)) + " bytes, the record holds " + std::to_string(bytes.size());
    return false;
  }
  record.assign(bytes);
  return true;
}
