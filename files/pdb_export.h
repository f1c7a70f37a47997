#pragma once
// The Palm database export: type "Zbrd", creator "Zlmr", record 0 a default
// high-score table, record 1 the board set file's bytes.
#include <array>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string_view>
#include <vector>

struct Board;

inline constexpr int pdb_name_size = 32;
inline constexpr int pdb_name_max = 31;
inline constexpr std::uint32_t palm_epoch_offset = 2082844800u;  // 1904-01-01 to 1970-01-01
inline constexpr int pdb_record0_offset = 96;
inline constexpr int pdb_record1_offset = 326;

// The database name: at most 31 bytes of text, then zero bytes.
using PdbNameBlock = std::array<std::uint8_t, pdb_name_size>;

// The block for a text, cut to 31 bytes; the text ends at its first zero byte.
PdbNameBlock make_pdb_name_block(std::string_view text);

// Seconds since 1970-01-01 UTC.
using Clock = std::function<std::int64_t()>;
std::int64_t system_clock_seconds();

// Writes the database. Returns false without writing when the set is too
// large for the count field, and false when a write failed.
bool export_pdb(std::ostream& out, const std::vector<Board>& boards, const PdbNameBlock& name,
                Clock clock = system_clock_seconds);
