#pragma once
// The Replace Bricks dialog: which brick to find (any palette or one), which
// brick to put in its place (keeping the cell's palette or taking one), and
// whether on the current board or on every board. The palette choices are
// open only for the colourable bricks.
#include <QDialog>
#include <optional>

#include "board/board_tools.h"

class BrickImages;
class QComboBox;
class QRadioButton;

inline constexpr const char* replace_bricks_caption = "Replace Bricks";

struct ReplaceRequest {
  Brick find;
  Brick with;
  bool every_board = false;
  bool operator==(const ReplaceRequest&) const = default;
};

class ReplaceBricksDialog : public QDialog {
  Q_OBJECT
 public:
  ReplaceBricksDialog(const BrickImages& images, Brick find, Brick with, QWidget* parent);

  // What the choices shown ask for; a palette only for a colourable brick.
  ReplaceRequest request() const;

  QComboBox* find_brick = nullptr;
  QComboBox* find_palette = nullptr;
  QComboBox* with_brick = nullptr;
  QComboBox* with_palette = nullptr;
  QRadioButton* this_board = nullptr;
  QRadioButton* every_board = nullptr;

 private:
  // Opens a palette combo to its brick, and shows the row's bricks in the
  // row's palette.
  void follow(QComboBox* bricks, QComboBox* palette);

  const BrickImages& images_;
};

// Asks what to find and what to put in its place; nullopt when cancelled.
std::optional<ReplaceRequest> run_replace_bricks_dialog(QWidget* parent, const BrickImages& images, Brick find,
                                                        Brick with);
