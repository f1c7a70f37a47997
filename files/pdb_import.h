#pragma once
// Reading the boards back out of a Palm database: the game's board database
// (type "Zbrd", creator "Zlmr") holds the board set file's bytes as record 1.
#include <string>
#include <string_view>

// Finds the board record of a database. On success `record` holds its bytes,
// which are a whole board set file: the count and exactly that many boards.
// On failure returns false with the reason in `why` ("not a board database:
// its type is 'TEXt' and its creator 'REAd'"); `record` is then empty.
bool pdb_board_record(std::string_view file, std::string& record, std::string& why);
