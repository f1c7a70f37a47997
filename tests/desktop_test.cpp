// The editor on a Linux desktop: a file named on the command line, files
// dropped on the main window, and the desktop entry, file type, icons and
// metainfo that an install puts in place.
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#endif

#include "tests/file_support.h"

#include "board/board_set.h"
#include "document/board_document.h"
#include "drawing/board_drawing.h"
#include "panes/board_pane.h"
#include "pane_tools/selections.h"
#include "platform/scripted_platform.h"
#include "commands/document_commands.h"
#include "commands/environment.h"
#include "window/main_window.h"

namespace {

// The tests take the editor from two sides. Command line tests start the built program as a child
// process through run() and judge its exit code and output. DesktopWindowTest builds a MainWindow
// inside the test process, with a scripted backend recording prompts, errors and the title and
// temporary folders holding the settings and board sets. Drops are sent as Qt events straight to
// the widgets. The remaining tests read the resources as files, from the Windows programs or from
// the source tree under this path, and hand some of them to the desktop's own validators.
const QString source_dir = QStringLiteral(ZELM_SOURCE_DIR);

// An exit_code of -1 means no normal end: the program did not start, ran out of time or crashed.
// For the first two, err holds a message from run() and not the program's own output.
struct Ran {
  int exit_code = -1;
  QString out, err;
};

// Runs a program to its end (at most 30 s) and gives what it printed. With
// `display` false it runs as from a console with no display at all.
Ran run(const QString& program, const QStringList& args, bool display = true) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  if (display) {
    env.insert("QT_QPA_PLATFORM", "offscreen");
  } else {
    // The child starts from a copy of the test's environment, so these must be taken out by name.
    // A QT_QPA_PLATFORM left over from the test run would give the child a platform and hide that
    // it needs a display.
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) env.remove(name);
  }
  p.setProcessEnvironment(env);
  p.start(program, args);
  Ran r;
  // The order matters: a program that cannot be found fails the first wait at once, and only a
  // started one is given the 30 s.
  if (!p.waitForStarted() || !p.waitForFinished(30000)) {
    p.kill();
    // Waits for the killed process to be gone before the QProcess is destroyed at the return.
    p.waitForFinished();
    r.err = program + " did not start or did not end";
    return r;
  }
  // exitCode() means nothing after a crash, so a crash becomes -1 and cannot pass for an expected
  // 0 or 2.
  r.exit_code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = QString::fromUtf8(p.readAllStandardOutput());
  r.err = QString::fromUtf8(p.readAllStandardError());
  return r;
}

TEST(CommandLine, HelpAndVersionPrintAndExitWrongArgumentsGiveTheUsageAndTwo) {
  const Ran help = run(ZELM_ED, {"--help"});
  EXPECT_EQ(help.exit_code, 0) << help.err.toStdString();
  EXPECT_TRUE(help.out.contains("Usage:")) << help.out.toStdString();
  EXPECT_TRUE(help.out.contains("[FILE]")) << help.out.toStdString();
  EXPECT_TRUE(help.out.contains("--version"));

  const Ran version = run(ZELM_ED, {"--version"});
  EXPECT_EQ(version.exit_code, 0) << version.err.toStdString();
  // The two literals join at compile time into one string; trimmed() drops the line end, whether
  // it is LF or CRLF.
  EXPECT_EQ(version.out.trimmed(), "Zelm-Ed " ZELM_VERSION);

  // An unknown long option, an unknown short one, two files where one is allowed, an option with a
  // value, and an unknown option after one that Qt itself takes.
  const std::vector<QStringList> wrong = {{"--frobnicate"}, {"-z"}, {"a.zbd", "b.zbd"}, {"--zoom=3"},
                                          {"-platform", "offscreen", "--bogus"}};
  // An option named in Cyrillic comes back whole in the message.
  const Ran cyrillic = run(ZELM_ED, {QString::fromUtf8("--\xD0\xB4\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB8")});
  EXPECT_EQ(cyrillic.exit_code, 2);
  // The message quotes the name without its two dashes. startsWith also demands that nothing is
  // printed on stderr ahead of it.
  EXPECT_TRUE(cyrillic.err.startsWith(QString::fromUtf8("Unknown option '\xD0\xB4\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB8'.")))
      << cyrillic.err.toStdString();
  // Each list runs twice, ten runs in all. The runs without a display show that a wrong argument
  // is reported before a missing display can end the program some other way.
  for (bool display : {true, false}) {
    for (const QStringList& args : wrong) {
      SCOPED_TRACE(args.join(' ').toStdString() + (display ? "" : ", no display"));
      const Ran r = run(ZELM_ED, args, display);
      EXPECT_EQ(r.exit_code, 2);
      EXPECT_TRUE(r.err.contains("Usage:")) << r.err.toStdString();
      EXPECT_FALSE(r.err.contains("-platform")) << "Qt's own options stay out of the usage";
      EXPECT_TRUE(r.err.contains(QRegularExpression("zelm-ed(\\.exe)? \\[options\\] \\[FILE\\]"))) << r.err.toStdString();
      // The usage goes to stderr alone, so a script reading stdout never takes it for output.
      EXPECT_TRUE(r.out.isEmpty());
    }
  }
}

TEST(CommandLine, HelpNeedsNoDisplayAndQtsOwnOptionsStillWork) {
  for (const char* option : {"--help", "--help-all", "-h", "--version"}) {
    SCOPED_TRACE(option);
    const Ran r = run(ZELM_ED, {option}, false);
    EXPECT_EQ(r.exit_code, 0) << r.err.toStdString();
    EXPECT_FALSE(r.out.isEmpty());
  }
  // Qt's options, with one dash or two, reach Qt: the window opens.
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // With the variable gone only the command line can choose the platform. Left in place, it could
  // make the test pass although the option never reached Qt.
  env.remove("QT_QPA_PLATFORM");
  // The test closes no window itself; it counts on this setting to have the program end within the
  // 30 s waited for below.
  env.insert("ZELM_QUIT_AFTER_START", "1");
  QTemporaryDir home;
  // Keeps the started program away from the configuration folder of whoever runs the tests. The
  // temporary folder must outlive both runs.
  env.insert("XDG_CONFIG_HOME", home.path());
  p.setProcessEnvironment(env);
  for (const QStringList& args : {QStringList{"-platform", "offscreen"}, QStringList{"--platform", "offscreen"}}) {
    SCOPED_TRACE(args.join(' ').toStdString());
    p.start(ZELM_ED, args);
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  }
}

// Both programs carry one application manifest (paths of any length, the
// scale of each monitor, UTF-8 as the code page) and their version, read as
// Windows reads them.
TEST(WindowsResources, EachProgramCarriesOneManifestAndItsVersion) {
#ifndef _WIN32
  GTEST_SKIP() << "manifests and version resources are Windows's";
#else
  const std::pair<const char*, const char*> programs[] = {{ZELM_ED, "zelm-ed.exe"}, {ZELM_TOOL, "zelm-tool.exe"}};
  for (const auto& [path, name] : programs) {
    SCOPED_TRACE(name);
    const std::wstring file = QString::fromUtf8(path).toStdWString();
    // Maps the program as data, for its resources only: none of its code runs, and it need not be
    // loadable as a library.
    const HMODULE exe = LoadLibraryExW(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(exe, nullptr);
    std::vector<ULONG_PTR> manifests;
    // Type 24 is RT_MANIFEST. The callback must convert to a plain function pointer, so it
    // captures nothing and gets the vector through the LONG_PTR argument.
    EnumResourceNamesW(
        exe, MAKEINTRESOURCEW(24),
        [](HMODULE, LPCWSTR, LPWSTR id, LONG_PTR found) -> BOOL {
          reinterpret_cast<std::vector<ULONG_PTR>*>(found)->push_back(reinterpret_cast<ULONG_PTR>(id));
          return TRUE;
        },
        reinterpret_cast<LONG_PTR>(&manifests));
    // Windows takes a program's own manifest from ID 1. Comparing the whole list fails for a
    // missing manifest, a second one or another ID.
    EXPECT_EQ(manifests, std::vector<ULONG_PTR>{1});
    // One ID can hold a copy for each language, which the list above would show only once, so the
    // copies are counted separately.
    int languages = 0;
    EnumResourceLanguagesW(
        exe, MAKEINTRESOURCEW(24), MAKEINTRESOURCEW(1),
        [](HMODULE, LPCWSTR, LPCWSTR, WORD, LONG_PTR count) -> BOOL {
          ++*reinterpret_cast<int*>(count);
          return TRUE;
        },
        reinterpret_cast<LONG_PTR>(&languages));
    EXPECT_EQ(languages, 1);
    const HRSRC found = FindResourceW(exe, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    ASSERT_NE(found, nullptr);
    // Resource data has no terminating zero, hence the explicit size. The string is a copy, so it
    // stays valid after FreeLibrary.
    const std::string manifest(static_cast<const char*>(LockResource(LoadResource(exe, found))),
                               SizeofResource(exe, found));
    // Each text is a value with its closing tag, so attributes such as a namespace in the opening
    // tag make no difference.
    for (const char* setting : {">true</longPathAware>", ">PerMonitorV2</dpiAwareness>", ">UTF-8</activeCodePage>"})
      EXPECT_NE(manifest.find(setting), std::string::npos) << setting;
    FreeLibrary(exe);

    DWORD ignored = 0;
    // The size is 0 when the file has no version resource; the vector is then empty and the test
    // stops before querying it.
    std::vector<char> info(GetFileVersionInfoSizeW(file.c_str(), &ignored));
    ASSERT_FALSE(info.empty());
    ASSERT_TRUE(GetFileVersionInfoW(file.c_str(), 0, static_cast<DWORD>(info.size()), info.data()));
    // Looks a string up in the table for language 0409 and code page 04B0. The text found points
    // into `info`, so it is copied into a QString; a missing key gives an empty one, which fails
    // the comparison.
    const auto value = [&](const wchar_t* key) {
      wchar_t* text = nullptr;
      UINT length = 0;
      const std::wstring query = std::wstring(L"\\StringFileInfo\\040904B0\\") + key;
      if (!VerQueryValueW(info.data(), query.c_str(), reinterpret_cast<void**>(&text), &length) || !text) return QString();
      return QString::fromWCharArray(text);
    };
    EXPECT_EQ(value(L"OriginalFilename"), name);
    EXPECT_EQ(value(L"FileVersion"), ZELM_VERSION);
    EXPECT_EQ(value(L"ProductName"), "Zelm-Ed");
  }
#endif
}

class DesktopWindowTest : public ::testing::Test {
 protected:
  platform::ScriptedBackend script;
  std::optional<platform::ScriptedBackend::Scope> scope;
  QTemporaryDir dir;
  std::string folder;
  // The program's folder is the test's folder; the user's folders are
  // beside it.
  QTemporaryDir user;
  Environment env;
  std::unique_ptr<MainWindow> w;

  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(user.isValid());
    folder = dir.path().toStdString() + "/";
    // This assignment replaces the whole environment, so program_dir has to be set after it.
    // Settings beside the program and the user's folders thus stay in two separate places.
    env = Environment::in_folder(user.path());
    env.program_dir = folder;
    scope.emplace(script);
    fresh_state();
  }
  void TearDown() override {
    // There is no window if SetUp stopped early or the test never called start().
    if (w) w->mark_shut_down();
    w.reset();
    fresh_state();
  }
  // What a window leaves behind that a fresh process would not have.
  void fresh_state() { script.current_title = "Zelm-Ed"; }
  void start(const std::optional<std::string>& file = std::nullopt) {
    w = std::make_unique<MainWindow>(env, file);
    w->show();
  }
  // A board set of `boards` boards, the first cell of the last one `mark`.
  std::string make_set(const std::string& name, int boards, std::uint8_t mark) {
    const std::string path = folder + name;
    Board blank;
    // Filling with 0xFF makes every cell blank. With `boards` 3 and `mark` 0x23, boards 0 and 1
    // stay blank and cell 0 of board 2 holds 0x23, so a test can tell which board is current.
    // `boards` must be at least 1, as back() needs an element.
    std::memset(&blank, 0xFF, sizeof blank);
    std::vector<Board> set(static_cast<std::size_t>(boards), blank);
    set.back().cell(0) = mark;
    put_file(path, set_bytes(set));
    return path;
  }
  Document& doc() { return w->document(); }
  int count() { return doc().count(); }
  // The leading :: is needed: inside the class the bare name finds this method, which hides the
  // free function.
  bool is_blank_single_board() { return ::is_blank_single_board(doc().boards()); }
};

// The two sets differ in board count and mark, so each check tells them apart. Reading 0x23 from
// the current board also shows that the last board is the one shown after opening.
TEST_F(DesktopWindowTest, AFileNamedAtStartIsOpenedInPlaceOfTheRememberedOne) {
  const std::string remembered = make_set("remembered.zbd", 2, 0x11);
  const std::string named = make_set("castle.zbd", 3, 0x23);
  put_file(folder + "zelm-ed.ini", "[general]\ncurfile=" + remembered + "\nzoom=8\n");

  start(named);
  EXPECT_EQ(doc().current_file(), named);
  EXPECT_EQ(count(), 3);
  EXPECT_EQ(doc().current_board()->cell(0), 0x23);
  EXPECT_EQ(script.current_title, "Zelm-Ed  -  castle.zbd");
  EXPECT_EQ(w->status_part1()->text(), "3 Boards Total");
  EXPECT_EQ(w->zoom(), 8);  // the zoom still comes from the settings
  EXPECT_TRUE(script.log.empty());

  // The file named at start is the one remembered next time.
  w->close();
  // The whole file is compared, so a changed zoom or an extra key fails as well as a wrong
  // curfile.
  EXPECT_EQ(file_bytes(folder + "zelm-ed.ini"), "[general]\ncurfile=" + named + "\nzoom=8\n");
}

TEST_F(DesktopWindowTest, ANamedFileThatCannotBeUsedGivesOneBlankBoard) {
  struct Case {
    const char* name;
    std::optional<std::string> content;  // nullopt: no such file
    std::vector<std::string> errors;
  };
  // The lengths are given because a literal with a zero byte would otherwise end there. A set is a
  // two-byte count and 110 bytes a board: the second case lacks half the count, the third has its
  // count but only two bytes of board data.
  const Case cases[] = {
      {"no such file", std::nullopt, {}},
      {"too short for the count", std::string("\x01", 1), {}},
      {"boards cut short", std::string("\x00\x02\x00\x01", 4), {"That's not a good file, chief."}},
  };
  const std::string remembered = make_set("remembered.zbd", 2, 0x11);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case's window goes before the logs are cleared and the files written, so
    // nothing it does on its way out shows up in the next case.
    if (w) w->mark_shut_down();
    w.reset();
    fresh_state();
    script.log.clear();
    script.errors.clear();
    put_file(folder + "zelm-ed.ini", "[general]\ncurfile=" + remembered + "\nzoom=6\n");
    const std::string named = folder + "named.zbd";
    std::remove(named.c_str());
    if (c.content) put_file(named, *c.content);

    start(named);
    EXPECT_TRUE(is_blank_single_board());
    // The remembered set exists and is good, yet it is not opened in place of the named one.
    EXPECT_EQ(doc().current_file(), "");
    EXPECT_EQ(script.current_title, "Zelm-Ed");
    EXPECT_EQ(script.errors, c.errors);
    EXPECT_EQ(w->status_part1()->text(), "1 Board Total");
    EXPECT_EQ(w->zoom(), 6);
  }
}

// A drag of `urls`, delivered as Qt delivers it: to the widget under the
// pointer and on to the parents that take drops.
struct Drag {
  // The events keep only a pointer to this data, so it lives as long as the Drag.
  QMimeData data;
  explicit Drag(const QList<QUrl>& urls) { data.setUrls(urls); }
  bool enter(QWidget* target) {
    QDragEnterEvent e(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &e);
    // The source offers copy and move, and the target must settle on copy: after a move the source
    // may delete the user's file.
    return e.isAccepted() && e.dropAction() == Qt::CopyAction;
  }
  // A whole drag: it enters, then drops.
  bool drop(QWidget* target) {
    // The enter has to come first, because QApplication sends a drop on to the widget that
    // accepted the enter. Its result is ignored here; the drop's own answer is returned.
    enter(target);
    QDropEvent e(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &e);
    QCoreApplication::processEvents();  // the opening runs once the drop is over
    return e.isAccepted() && e.dropAction() == Qt::CopyAction;
  }
};

TEST_F(DesktopWindowTest, ADroppedBoardSetFileIsOpenedAsOpenWould) {
  const std::string castle = make_set("castle.zbd", 3, 0x23);
  const std::string upper = make_set("UPPER.ZBD", 1, 0x05);
  start();
  Drag drag({QUrl::fromLocalFile(QString::fromStdString(castle))});
  EXPECT_TRUE(drag.enter(w->board_pane()));
  EXPECT_TRUE(drag.drop(w->board_pane()));
  EXPECT_EQ(doc().current_file(), castle);
  EXPECT_EQ(count(), 3);
  EXPECT_EQ(doc().current_board()->cell(0), 0x23);
  EXPECT_EQ(script.current_title, "Zelm-Ed  -  castle.zbd");
  // Boards are numbered from 0, so the last of three is Board 2.
  EXPECT_EQ(w->status_part0()->text(), "Board 2");
  EXPECT_EQ(w->status_part1()->text(), "3 Boards Total");
  EXPECT_TRUE(script.log.empty());  // no unsaved changes: no prompt

  // Any case of the extension will do, as in the Open chooser.
  Drag upper_drag({QUrl::fromLocalFile(QString::fromStdString(upper))});
  EXPECT_TRUE(upper_drag.drop(w.get()));
  EXPECT_EQ(doc().current_file(), upper);
}

TEST_F(DesktopWindowTest, ADropOnUnsavedChangesAsksFirstAndCancelKeepsTheDocument) {
  const std::string castle = make_set("castle.zbd", 3, 0x23);
  const std::string ours = make_set("ours.zbd", 1, 0x00);
  start();
  open_board_set_file(doc(), ours);
  // One board from the file and one appended make the count of 2 that must survive Cancel.
  doc().append_board();
  doc().mark_modified();
  Drag drag({QUrl::fromLocalFile(QString::fromStdString(castle))});

  script.answers = {"Cancel"};
  // The drop is accepted even when the user cancels: the question is asked only afterwards, when
  // drop() lets the event loop run.
  EXPECT_TRUE(drag.drop(w->board_pane()));
  EXPECT_EQ(script.log, std::vector<std::string>{"prompt"});
  EXPECT_EQ(doc().current_file(), ours);
  EXPECT_EQ(count(), 2);
  EXPECT_TRUE(doc().modified());

  script.log.clear();
  script.answers = {"No"};
  EXPECT_TRUE(drag.drop(w->board_pane()));
  EXPECT_EQ(script.log, std::vector<std::string>{"prompt"});
  EXPECT_EQ(doc().current_file(), castle);
  EXPECT_EQ(count(), 3);
  EXPECT_FALSE(doc().modified());
  // Two bytes of count and one board of 110 make 112. Had the appended board been saved, the size
  // would be 222.
  EXPECT_EQ(file_bytes(ours)->size(), 2u + 110u);  // not saved on No
}

TEST_F(DesktopWindowTest, AnythingButOneLocalBoardSetFileIsRefused) {
  const std::string castle = make_set("castle.zbd", 3, 0x23);
  put_file(folder + "notes.txt", "not boards");
  start();
  const QUrl castle_url = QUrl::fromLocalFile(QString::fromStdString(castle));
  const std::pair<const char*, QList<QUrl>> refused[] = {
      {"another file type", {QUrl::fromLocalFile(QString::fromStdString(folder + "notes.txt"))}},
      {"two board set files", {castle_url, castle_url}},
      {"a remote file", {QUrl("https://example.org/castle.zbd")}},
      {"no file at all", {}},
  };
  for (const auto& [name, urls] : refused) {
    SCOPED_TRACE(name);
    Drag drag(urls);
    // Gives the drag without URLs some content: a file name as mere text must not be taken for a
    // file.
    if (urls.isEmpty()) drag.data.setText("castle.zbd");
    EXPECT_FALSE(drag.enter(w->board_pane()));
    EXPECT_FALSE(drag.drop(w->board_pane()));
    EXPECT_EQ(doc().current_file(), "");
    EXPECT_TRUE(is_blank_single_board());
    EXPECT_TRUE(script.log.empty());
  }
}

QImage icon(int size) {
  // A missing or unreadable picture gives a null image, which the callers' size checks catch. The
  // fixed format makes pixel values comparable between files.
  const QString path = size == 16 ? source_dir + "/resources/zelm-ed.png"
                                  : source_dir + QString("/resources/icons/zelm-ed-%1.png").arg(size);
  return QImage(path).convertToFormat(QImage::Format_ARGB32);
}

// Every size, the 16 x 16 window icon included, is drawn for its size on a
// transparent ground, crisp (each pixel wholly there or not), in the window
// icon's colours, with the grey brick above the red one; none is the window
// icon enlarged.
TEST(DesktopFiles, EachIconSizeIsItsOwnCrispDrawingOnATransparentGroundInOneLook) {
  const QImage small = icon(16);
  ASSERT_EQ(small.size(), QSize(16, 16));
  QSet<QRgb> small_colours;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      if (qAlpha(small.pixel(x, y)) == 255) small_colours.insert(small.pixel(x, y));
  const QRgb grey_face = qRgb(128, 128, 128), red_face = qRgb(128, 0, 0);

  for (int size : {16, 32, 48, 256}) {
    SCOPED_TRACE(size);
    const QImage image = icon(size);
    ASSERT_EQ(image.size(), QSize(size, size));
    QSet<QRgb> colours;
    int transparent = 0, partly = 0, unlike_small = 0;
    // Maps a pixel to the one it would come from in a plain enlargement. At 48 the step is 3, so
    // (47, 47) maps to (15, 15).
    const int step = size / 16;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const QRgb p = image.pixel(x, y);
        if (qAlpha(p) == 0)
          ++transparent;
        else if (qAlpha(p) == 255)
          colours.insert(p);
        else
          ++partly;
        if (p != small.pixel(x / step, y / step)) ++unlike_small;
      }
    for (const QPoint corner : {QPoint(0, 0), QPoint(size - 1, 0), QPoint(0, size - 1), QPoint(size - 1, size - 1)})
      EXPECT_EQ(qAlpha(image.pixel(corner)), 0) << corner.x() << "," << corner.y();
    // At least a twentieth of the picture: 12 pixels at size 16 and 3276 at 256.
    EXPECT_GE(transparent, size * size / 20);
    EXPECT_EQ(partly, 0);
    // Equal sets mean no new colour and none of the window icon's missing.
    EXPECT_EQ(colours, small_colours);
    // Samples the middle column at a quarter and three quarters of the height: (24, 12) and (24,
    // 36) at size 48.
    EXPECT_EQ(image.pixel(size / 2, size / 4), grey_face);
    EXPECT_EQ(image.pixel(size / 2, size * 3 / 4), red_face);
    if (size > 16) {
      EXPECT_GT(unlike_small, 0) << "the 16-pixel icon enlarged";
    }
  }
}

QString text_of(const QString& path) {
  QFile f(path);
  // An unreadable file reads as empty text, so the callers' contains() checks fail instead of the
  // test crashing.
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll());
}

// desktop-file-utils, appstream and shared-mime-info are installed by
// scripts/test.sh.
TEST(DesktopFiles, TheDesktopEntryMetainfoAndFileTypeAreValidAndAgree) {
#ifdef _WIN32
  GTEST_SKIP() << "the desktop entry, metainfo and file type are installed on Linux desktops only";
#endif
  const QString desktop = source_dir + "/resources/zelm-ed.desktop";
  const QString metainfo = source_dir + "/resources/org.zelmed.zelmed.metainfo.xml";
  const QString mime = source_dir + "/resources/zelm-ed.xml";

  const Ran entry = run("desktop-file-validate", {desktop});
  EXPECT_EQ(entry.exit_code, 0) << entry.out.toStdString() << entry.err.toStdString();
  // A warning can come with exit code 0, so any output at all counts as a failure.
  EXPECT_EQ(entry.out + entry.err, "");
  // Pedantic: not even a hint or a note.
  const Ran info = run("appstreamcli", {"validate", "--pedantic", "--no-net", metainfo});
  EXPECT_EQ(info.exit_code, 0) << info.out.toStdString() << info.err.toStdString();
  // Reported issues start a line with a severity letter; MultilineOption lets ^ match at every
  // line and not just at the start of the output.
  EXPECT_FALSE(QRegularExpression("^[EWIP]: ", QRegularExpression::MultilineOption).match(info.out).hasMatch())
      << info.out.toStdString();

  // The MIME database built from the package file knows *.zbd by name.
  QTemporaryDir db;
  ASSERT_TRUE(db.isValid());
  // update-mime-database reads its sources from a "packages" folder under the given one. Building
  // in a temporary folder leaves the system's database alone.
  ASSERT_TRUE(QDir(db.path()).mkpath("packages"));
  ASSERT_TRUE(QFile::copy(mime, db.path() + "/packages/zelm-ed.xml"));
  const Ran update = run("update-mime-database", {db.path()});
  ASSERT_EQ(update.exit_code, 0) << update.err.toStdString();
  EXPECT_TRUE(text_of(db.path() + "/globs2").contains("application/x-zelmor-boards:*.zbd"));
  EXPECT_TRUE(text_of(db.path() + "/application/x-zelmor-boards.xml").contains("Zelmor board set"));

  // The entry opens one file of that type; the metainfo names the same.
  const QString entry_text = text_of(desktop);
  // The line ends on both sides pin the whole line, so a longer Exec line does not pass. %f stands
  // for a single file.
  EXPECT_TRUE(entry_text.contains("\nExec=zelm-ed %f\n"));
  EXPECT_TRUE(entry_text.contains("\nMimeType=application/x-zelmor-boards;\n"));
  EXPECT_TRUE(text_of(metainfo).contains("<mediatype>application/x-zelmor-boards</mediatype>"));
  EXPECT_TRUE(text_of(metainfo).contains("<launchable type=\"desktop-id\">zelm-ed.desktop</launchable>"));
}

// The metainfo's screenshots are the README's pictures, at their sizes.
TEST(DesktopFiles, TheMetainfoScreenshotsAreTheReadmePicturesAtTheirSizes) {
  const QString metainfo = text_of(source_dir + "/resources/org.zelmed.zelmed.metainfo.xml");
  const QString readme = text_of(source_dir + "/README.md");
  // Captures the width, the height and the path after the host, such as docs/a.png. That path must
  // be valid from the source folder too, as the picture is read from there.
  const QRegularExpression image(R"re(<image type="source" width="(\d+)" height="(\d+)">https://[^/<]+/([^<]+)</image>)re");
  int count = 0;
  for (auto it = image.globalMatch(metainfo); it.hasNext(); ++count) {
    const QRegularExpressionMatch m = it.next();
    const QString path = m.captured(3);
    SCOPED_TRACE(path.toStdString());
    EXPECT_TRUE(readme.contains("](" + path + ")"));
    const QImage picture(source_dir + "/" + path);
    EXPECT_EQ(picture.size(), QSize(m.captured(1).toInt(), m.captured(2).toInt()));
  }
  // Without this an unreadable metainfo would pass, with 0 equal to 0 below.
  EXPECT_GE(count, 1);
  // Counts the image tags by their bare opening. One written in another form, say with its
  // attributes in a different order, escapes the expression above and makes the counts differ.
  EXPECT_EQ(count, metainfo.count("<image"));
}

}  // namespace
