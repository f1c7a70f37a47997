#pragma once
// The Import Boards dialog: the boards of another file as thumbnails, each
// with its index in that file, every one picked when it opens. The user
// picks some as in any list of the desktop (click, Ctrl+click, Shift+click,
// Ctrl+A) or all again with Select All; Import takes the picked ones, in
// the file's order, and Escape or Cancel none.
//
// A file may hold 65,535 boards: the list is a view over the file's blocks
// with items of one size, and a thumbnail is drawn only when it is seen.
#include <QAbstractListModel>
#include <QCache>
#include <QDialog>
#include <QImage>
#include <QStyledItemDelegate>
#include <optional>
#include <vector>

#include "files/board_blocks.h"

class BrickImages;
class QLabel;
class QListView;
class QPushButton;

inline constexpr const char* import_boards_caption = "Import Boards";

// "12 boards in castle.zbd", "1 board in one.bin".
QString import_boards_summary(int boards, const QString& file_name);

// The file's boards, one row each; the row's display value is its index.
class ImportBoardsModel : public QAbstractListModel {
 public:
  ImportBoardsModel(const BoardBlocks& boards, QObject* parent);
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  const BoardBlock& block(int row) const { return boards_[static_cast<std::size_t>(row)]; }

 private:
  const BoardBlocks& boards_;
};

// A thumbnail as the overview draws it, the index under it, the picked
// ones on the highlight colour.
class ImportBoardsDelegate : public QStyledItemDelegate {
 public:
  ImportBoardsDelegate(const ImportBoardsModel* model, const BrickImages& images, QObject* parent);
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  const ImportBoardsModel* model_;
  const BrickImages& images_;
  mutable QCache<int, QImage> thumbnails_;
};

class ImportBoardsDialog : public QDialog {
  Q_OBJECT
 public:
  // `boards` must outlive the dialog; `file_name` is shown without its folder.
  ImportBoardsDialog(const BoardBlocks& boards, const QString& file_name, const BrickImages& images, QWidget* owner);

  // The picked boards' indices in the file, ascending.
  std::vector<int> picked() const;

  QLabel* summary = nullptr;
  QListView* list = nullptr;
  QPushButton* select_all_button = nullptr;
  QPushButton* import_button = nullptr;

 private:
  ImportBoardsModel* model_ = nullptr;
};

// Runs the dialog; the picked boards' indices, or nullopt when cancelled.
std::optional<std::vector<int>> run_import_boards_dialog(const BoardBlocks& boards, const QString& file_name,
                                                         const BrickImages& images, QWidget* owner);
