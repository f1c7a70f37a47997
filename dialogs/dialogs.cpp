#include "dialogs/dialogs.h"

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <array>
#include <cstdint>
#include <memory>
#include <new>

#include "board/board_set.h"
#include "files/pdb_export.h"
#include "platform/platform.h"
#include "document/board_document.h"

namespace {

constexpr const char* flags_caption = "Bonus Flags";
// One check box per bit of bonus_flags, bit 0 first.
constexpr std::array<const char*, 8> flag_labels = {
    "50 Points", "Decelerate", "Clone", "Permeate", "Enlarge Paddle", "Extra Life", "Extra Points", "Detonate",
};
constexpr const char* ok_label = "&OK";
constexpr const char* cancel_label = "&Cancel";

constexpr const char* pdb_name_caption = "Internal PDB Name?";

constexpr const char* about_caption = "About Zelm-Ed";
constexpr const char* about_group_title = "Zelm-Ed - The Zelmor Editor";
constexpr const char* about_text =
    "Create boards for The Zelmor for PalmOS devices.\n"
    "\n"
    "Comments and ideas are welcome:\n"
    "please open an issue on the project's issue tracker.";

// A modal dialog that Escape cannot end: it has nothing to cancel, only OK
// and the close box end it.
class NoEscapeDialog : public QDialog {
 public:
  using QDialog::QDialog;

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
      e->accept();
      return;
    }
    QDialog::keyPressEvent(e);
  }
};

QPushButton* add_button(QBoxLayout* row, const char* label, const char* name) {
  auto* b = new QPushButton(QString::fromLatin1(label));
  b->setObjectName(QString::fromLatin1(name));
  row->addWidget(b);
  return b;
}

}  // namespace

FlagsDialog::FlagsDialog(Document& doc, QWidget* owner) : QDialog(owner), doc_(doc) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QString::fromLatin1(flags_caption));
  auto* column = new QVBoxLayout(this);
  for (int i = 0; i < 8; ++i) {
    boxes_[i] = new QCheckBox(QString::fromLatin1(flag_labels[i]));
    boxes_[i]->setObjectName(QStringLiteral("flag%1").arg(i));
    column->addWidget(boxes_[i]);
  }
  auto* buttons = new QHBoxLayout;
  column->addLayout(buttons);
  QPushButton* ok = add_button(buttons, ok_label, "ok");
  QPushButton* cancel = add_button(buttons, cancel_label, "cancel");
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, [this] {
    // The current board is the one shown, checked once more in case a
    // change reached it without a refresh.
    follow();
    std::uint8_t flags = 0;
    for (int i = 0; i < 8; ++i)
      if (boxes_[i]->isChecked()) flags |= static_cast<std::uint8_t>(1u << i);
    doc_.set_bonus_flags(flags);
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Another board under the dialog (even at the same position, as after a
  // delete or a new set) shows its own flags, whatever was ticked.
  const auto reshow = [this] {
    shown_.reset();
    follow();
  };
  connect(&doc_, &Document::setReplaced, this, reshow);
  connect(&doc_, &Document::currentChanged, this, reshow);
  connect(&doc_, &Document::boardInserted, this, reshow);
  connect(&doc_, &Document::boardRemoved, this, reshow);
  connect(&doc_, &Document::boardMoved, this, reshow);
  connect(&doc_, &Document::boardChanged, this, [this] { follow(); });
  connect(&doc_, &Document::boardsChanged, this, [this] { follow(); });
  follow();
  boxes_[0]->setFocus();
}

void FlagsDialog::follow() {
  const Board* b = doc_.current_board();
  const Shown now{doc_.board_index(), static_cast<std::uint8_t>(b ? b->bonus_flags : 0)};
  if (now == shown_) return;
  shown_ = now;
  for (int i = 0; i < 8; ++i) boxes_[i]->setChecked(now.flags & (1u << i));
}

std::unique_ptr<PdbNameBlock> new_pdb_name_block() {
  return std::unique_ptr<PdbNameBlock>(new (std::nothrow) PdbNameBlock);
}

std::optional<std::string> run_pdb_name_dialog(QWidget* owner, const PdbNameBlockMaker& make_block) {
  NoEscapeDialog dlg(owner);
  dlg.setWindowTitle(QString::fromLatin1(pdb_name_caption));
  auto* column = new QVBoxLayout(&dlg);
  auto* edit = new QLineEdit;
  edit->setObjectName(QStringLiteral("pdbname"));
  // The field takes what the name holds on the handheld: at most 31
  // printable ASCII characters, one byte each. Other characters cannot be
  // entered, so what is typed is what is stored.
  edit->setMaxLength(pdb_name_max);
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[\\x20-\\x7E]*")), edit));
  column->addWidget(edit);
  auto* buttons = new QHBoxLayout;
  column->addLayout(buttons);
  buttons->addStretch();
  QPushButton* ok = add_button(buttons, ok_label, "ok");
  buttons->addStretch();
  QObject::connect(ok, &QPushButton::clicked, &dlg, &QDialog::accept);

  // OK and the close box both give the name: the export cannot be cancelled here.
  dlg.exec();
  const std::unique_ptr<PdbNameBlock> block = make_block();
  if (!block) {
    platform::show_error(msg_pdb_name_memory);
    return std::nullopt;
  }
  // One byte per character, at most 31 of them.
  *block = make_pdb_name_block(edit->text().toLatin1().toStdString());
  return std::string(reinterpret_cast<const char*>(block->data()));
}

void run_about_dialog(QWidget* owner) {
  NoEscapeDialog dlg(owner);
  dlg.setWindowTitle(QString::fromLatin1(about_caption));
  auto* column = new QVBoxLayout(&dlg);
  auto* group = new QGroupBox(QString::fromLatin1(about_group_title));
  auto* inside = new QVBoxLayout(group);
  auto* text = new QLabel(QString::fromLatin1(about_text));
  text->setAlignment(Qt::AlignCenter);
  inside->addWidget(text);
  column->addWidget(group);
  auto* ok = new QPushButton(QString::fromLatin1(ok_label));
  ok->setObjectName(QStringLiteral("ok"));
  ok->setDefault(true);
  column->addWidget(ok);
  QObject::connect(ok, &QPushButton::clicked, &dlg, &QDialog::accept);
  dlg.exec();
}
