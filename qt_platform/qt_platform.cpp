#include "qt_platform/qt_platform.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>
#include <vector>

#include "dialogs/dialogs.h"

namespace platform {

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }

// Qt reads a filter's patterns from its last parentheses; the text keeps its own.
QString name_filter(const FileFilter& f) { return q(f.text) + " (" + q(f.pattern) + ")"; }

// Windows users get the system's own file dialog (filters, default extension
// and the chosen filter carry over); elsewhere Qt's, which shows every
// filter's text exactly as given.
constexpr bool native_file_dialog() {
#ifdef Q_OS_WIN
  return true;
#else
  return false;
#endif
}

// Qt's own file dialog. Saving, it takes no name in a folder that does not
// exist: it says so and stays open, as the desktop's choosers do.
class FileDialog : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;

  void accept() override {
    const QStringList chosen = selectedFiles();
    if (acceptMode() == AcceptSave && !chosen.isEmpty()) {
      const QFileInfo file(chosen.first());
      const QString folder = file.absolutePath();
      if (!file.isDir() && !QFileInfo(folder).isDir()) {
        QMessageBox box(QMessageBox::NoIcon, error_caption,
                        QString::fromLatin1(msg_no_such_folder) + "\n\n" + QDir::toNativeSeparators(folder),
                        QMessageBox::Ok, this);
        box.exec();
        return;
      }
    }
    QFileDialog::accept();
  }
};
}  // namespace

void QtBackend::show_error(const std::string& text) {
  QMessageBox box(QMessageBox::NoIcon, error_caption, q(text), QMessageBox::Ok);
  box.exec();
}

int QtBackend::ask(const Question& question) {
  QMessageBox box(question.question_mark ? QMessageBox::Question : QMessageBox::NoIcon, q(question.caption),
                  q(question.text));
  std::vector<QPushButton*> buttons;
  for (std::size_t i = 0; i < question.answers.size(); ++i) {
    const std::string& answer = question.answers[i];
    const QMessageBox::StandardButton own = answer == yes_answer      ? QMessageBox::Yes
                                            : answer == no_answer     ? QMessageBox::No
                                            : answer == cancel_answer ? QMessageBox::Cancel
                                                                      : QMessageBox::NoButton;
    const bool escape = static_cast<int>(i) == question.escape_answer;
    buttons.push_back(own != QMessageBox::NoButton
                          ? box.addButton(own)
                          : box.addButton(q(answer), escape ? QMessageBox::RejectRole : QMessageBox::AcceptRole));
  }
  const auto at = [&buttons](int i) {
    return i >= 0 && static_cast<std::size_t>(i) < buttons.size() ? buttons[static_cast<std::size_t>(i)] : nullptr;
  };
  box.setDefaultButton(at(question.default_answer));
  box.setEscapeButton(at(question.escape_answer));
  box.exec();
  const auto given = std::find(buttons.begin(), buttons.end(), box.clickedButton());
  return given == buttons.end() ? question.escape_answer : static_cast<int>(given - buttons.begin());
}

std::optional<FileChoice> QtBackend::choose_file(const FileRequest& request) {
  FileDialog dialog;
  dialog.setOption(QFileDialog::DontUseNativeDialog, !native_file_dialog());
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  const bool save = request.mode == FileRequest::Mode::Save;
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (!request.title.empty()) dialog.setWindowTitle(q(request.title));
  QStringList filters;
  for (const FileFilter& f : request.filters) filters << name_filter(f);
  dialog.setNameFilters(filters);
  if (!filters.isEmpty()) dialog.selectNameFilter(filters.first());
  if (!request.default_extension.empty()) {
    dialog.setDefaultSuffix(q(request.default_extension));
    // A name typed without an extension takes the chosen kind's: a Palm
    // database chosen as "levels" is saved as levels.pdb, not levels.bin.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, &request](const QString& chosen) {
      for (const FileFilter& f : request.filters) {
        const QString pattern = q(f.pattern);
        if ((chosen == q(f.text) || chosen == name_filter(f)) && pattern.startsWith("*.") && pattern.size() > 2)
          dialog.setDefaultSuffix(pattern.mid(2));
      }
    });
  }
  if (!request.start.empty()) {
    // The start is the current file or the program's folder; no name is proposed.
    QFileInfo start(q(request.start));
    dialog.setDirectory(start.isDir() ? start.absoluteFilePath() : start.absolutePath());
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  FileChoice choice;
  choice.path = dialog.selectedFiles().first().toStdString();
  // With the patterns hidden the dialog names the chosen filter by its text alone.
  const QString chosen = dialog.selectedNameFilter();
  for (std::size_t i = 0; i < request.filters.size(); ++i)
    if (chosen == filters.at(static_cast<qsizetype>(i)) || chosen == q(request.filters[i].text))
      choice.filter = static_cast<int>(i) + 1;
  return choice;
}

std::optional<std::string> QtBackend::ask_pdb_name() { return run_pdb_name_dialog(main_window, pdb_name_block); }

std::string QtBackend::title() { return main_window ? main_window->windowTitle().toStdString() : std::string(); }

void QtBackend::set_title(const std::string& title) {
  if (main_window) main_window->setWindowTitle(q(title));
}

std::string QtBackend::display_name(const std::string& path) { return QFileInfo(q(path)).fileName().toStdString(); }

QtBackend& qt_backend() {
  static QtBackend b;
  return b;
}

}  // namespace platform
