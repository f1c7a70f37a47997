#pragma once
// What the overview marks on a thumbnail and what its filter finds: a board
// with bonus flags set, a board with no brick, an exact copy of an earlier
// board (its 110 bytes equal, the copies zelm-tool stats counts), a board
// using a given brick. The copies need the whole set: they are found once
// per change of the set, when first asked for, by hashing every board once.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

struct Board;
class Document;
class SetComparison;

// No cell holds a brick.
bool board_is_empty(const Board& b);
// Some cell shows the brick of image slot `slot` (1..13), in any palette.
bool board_uses_brick(const Board& b, int slot);

// For every board of `boards`, the first earlier board with the same bytes,
// or -1.
std::vector<int> find_copies(const std::vector<Board>& boards);

// What board `index` of the document is to the other set of a comparison,
// as lines of words: its kind and partner, and the other set's boards that
// the document lacks before it.
QStringList compared_words(const SetComparison& cmp, int index, const QString& other_name);

class PackMarks {
 public:
  explicit PackMarks(const Document& doc) : doc_(doc) {}
  // The set changed: the copies are found again when next asked for.
  void forget() { fresh_ = false; }
  // The first earlier board with the same 110 bytes, or -1.
  int copy_of(int index) const;
  // The marks of a board as words for its tooltip: its flags by name, what
  // it is a copy of, that it is empty, and in a comparison what it is to
  // the other set.
  QString describe(int index) const;

  // While the document is compared with another set: the comparison, and
  // the other set's name as the marks' words give it. Null otherwise.
  const SetComparison* comparison = nullptr;
  QString compared_name;

 private:
  void find() const;
  const Document& doc_;
  mutable std::vector<int> copy_of_;
  mutable bool fresh_ = false;
};
