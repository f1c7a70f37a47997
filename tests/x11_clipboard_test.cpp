// The clipboard on a real X server (Xvfb): another program that holds the
// clipboard and never answers must not freeze the editor, and a paste waits
// for it at most paste_wait. Owners are played by small X clients of the
// test's own; without Xvfb the tests are skipped.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <poll.h>
#include <string>
#include <thread>
#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include "board/board_set.h"
#include "document/board_document.h"
#include "edits/board_clipboard.h"
#include "edits/cells_clipboard.h"
#include "panes/selections.h"
#include "platform/scripted_platform.h"
#include "shell/clipboard_watch.h"
#include "shell/commands.h"
#include "shell/document_commands.h"
#include "shell/main_window.h"
#include "shell/x11_clipboard.h"
#include "tests/main_window_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;
std::string display_name;  // empty: no X server, every test skips

xcb_atom_t intern(xcb_connection_t* c, const std::string& name) {
  xcb_intern_atom_reply_t* r =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr);
  const xcb_atom_t a = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
  free(r);
  return a;
}

// Another program holding CLIPBOARD: it answers with `bytes` for `target`,
// refuses every other target, or (silent) answers nothing at all.
class Owner {
 public:
  Owner(std::optional<std::string> target, std::string bytes) : target_(std::move(target)), bytes_(std::move(bytes)) {
    c_ = xcb_connect(display_name.c_str(), nullptr);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
    window_ = xcb_generate_id(c_);
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      screen->root_visual, 0, nullptr);
    clipboard_ = intern(c_, "CLIPBOARD");
    wanted_ = target_ ? intern(c_, *target_) : xcb_atom_t{XCB_ATOM_NONE};
    xcb_set_selection_owner(c_, window_, clipboard_, XCB_CURRENT_TIME);
    xcb_flush(c_);
    thread_ = std::thread([this] { serve(); });
  }
  ~Owner() {
    stop_ = true;
    thread_.join();
    xcb_disconnect(c_);
  }
  static std::unique_ptr<Owner> silent() { return std::make_unique<Owner>(std::nullopt, ""); }

 private:
  void serve() {
    pollfd p{xcb_get_file_descriptor(c_), POLLIN, 0};
    while (!stop_) {
      while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
        if ((e->response_type & 0x7F) == XCB_SELECTION_REQUEST && target_) answer(*reinterpret_cast<xcb_selection_request_event_t*>(e));
        free(e);
      }
      poll(&p, 1, 20);
    }
  }
  void answer(const xcb_selection_request_event_t& r) {
    xcb_selection_notify_event_t n{};
    n.response_type = XCB_SELECTION_NOTIFY;
    n.requestor = r.requestor;
    n.selection = r.selection;
    n.target = r.target;
    n.time = r.time;
    n.property = XCB_ATOM_NONE;
    if (r.target == wanted_) {
      xcb_change_property(c_, XCB_PROP_MODE_REPLACE, r.requestor, r.property, r.target, 8,
                          static_cast<std::uint32_t>(bytes_.size()), bytes_.data());
      n.property = r.property;
    }
    xcb_send_event(c_, 0, r.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&n));
    xcb_flush(c_);
  }

  std::optional<std::string> target_;
  std::string bytes_;
  xcb_connection_t* c_;
  xcb_window_t window_;
  xcb_atom_t clipboard_, wanted_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

std::string block_bytes(const BoardBlock& b) { return std::string(b.begin(), b.end()); }

BoardBlock sample_block() {
  BoardBlock b{};
  for (int i = 0; i < board_block_bytes; ++i) b[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 5 + 1);
  return b;
}

class X11Clipboard : public ::testing::Test {
 protected:
  void SetUp() override {
    if (display_name.empty()) GTEST_SKIP() << "no Xvfb to run an X server";
  }
};

TEST_F(X11Clipboard, TheReaderTakesWhatAnOwnerGivesAndGivesUpOnOneThatIsSilent) {
  const std::string board = block_bytes(sample_block());
  const std::vector<std::string> targets = {board_mime_type, "UTF8_STRING"};
  struct Case {
    const char* name;
    std::function<std::unique_ptr<Owner>()> owner;
    std::optional<std::string> target;
    std::string bytes;
    bool timed_out;
  };
  const Case cases[] = {
      {"the private form", [&] { return std::make_unique<Owner>(board_mime_type, board); }, board_mime_type, board,
       false},
      {"text only", [] { return std::make_unique<Owner>("UTF8_STRING", "hello"); }, "UTF8_STRING", "hello", false},
      {"neither", [] { return std::make_unique<Owner>("image/png", "x"); }, std::nullopt, "", false},
      {"an owner that never answers", [] { return Owner::silent(); }, std::nullopt, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto owner = c.owner();
    const auto start = Clock::now();
    const X11ClipboardRead read = read_x11_clipboard(targets, start + std::chrono::milliseconds(300), display_name);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(read.target, c.target);
    EXPECT_EQ(read.bytes, c.bytes);
    EXPECT_EQ(read.timed_out, c.timed_out);
  }
}

TEST_F(X11Clipboard, AnotherProgramsCellsAreTakenWithTheirOriginFromThePrivateFormOnly) {
  const CellBlock cells{3, 2, {0x01, 0x02, 0xFF, 0x04, 0x05, 0x06}};
  const std::string private_form = std::string("\x05\x0A\x03\x02", 4) + std::string(cells.codes.begin(), cells.codes.end());
  struct Case {
    const char* name;
    std::string target, bytes;
    std::optional<CellPos> origin;
  };
  const Case cases[] = {
      {"the private form", cells_mime_type, private_form, CellPos{5, 10}},
      {"text only", "UTF8_STRING", cells_text(cells).toStdString(), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto owner = std::make_unique<Owner>(c.target, c.bytes);
    ClipboardWatch watch;
    const auto end = Clock::now() + std::chrono::seconds(3);
    while (!watch.holds_cells() && Clock::now() < end) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(watch.holds_cells());
    EXPECT_FALSE(watch.holds_board());
    const ClipboardWatch::Taken taken = watch.take();
    EXPECT_FALSE(taken.no_answer);
    EXPECT_EQ(taken.cells, (ClipCells{cells, c.origin}));
    EXPECT_EQ(taken.block, std::nullopt);
  }
}

// The real main window on the X server, as the user has it.
class X11Window : public MainWindowFixture {
 protected:
  void SetUp() override {
    if (display_name.empty()) GTEST_SKIP() << "no Xvfb to run an X server";
    MainWindowFixture::SetUp();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
  }
  // Runs the event loop for `ms` and gives the longest time one turn of it took.
  std::chrono::milliseconds longest_turn(int ms) {
    auto longest = Clock::duration::zero();
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) {
      const auto t = Clock::now();
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      longest = std::max(longest, Clock::now() - t);
    }
    return std::chrono::duration_cast<std::chrono::milliseconds>(longest);
  }
};

TEST_F(X11Window, ASilentOwnerNeverFreezesTheWindowAndAPasteWaitsForItAtMostPasteWait) {
  const auto owner = Owner::silent();
  // The change of owner reaches the window; asking about it must not block.
  EXPECT_LT(longest_turn(1500).count(), 300);
  EXPECT_FALSE(w->paste_item->isEnabled());
  const std::string before = [this] {
    BoardBlock b = block_of_board(*current());
    return block_bytes(b);
  }();
  QElapsedTimer t;
  t.start();
  w->dispatch(IDM_PASTE);
  EXPECT_LT(t.elapsed(), paste_wait.count() + 500);
  EXPECT_EQ(script.errors, std::vector<std::string>{msg_clipboard_no_answer});
  EXPECT_EQ(doc().count(), 1);
  EXPECT_FALSE(doc().modified());
}

TEST_F(X11Window, AnotherProgramsBoardGreysPasteOnlyUntilItsAnswerAndPastes) {
  const BoardBlock b = sample_block();
  {
    const auto owner = std::make_unique<Owner>("UTF8_STRING", board_text(b).toStdString());
    const auto end = Clock::now() + std::chrono::seconds(3);
    while (!w->paste_item->isEnabled() && Clock::now() < end) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(w->paste_item->isEnabled());
    w->dispatch(IDM_PASTE);
    EXPECT_EQ(doc().count(), 2);
    EXPECT_EQ(block_of_board(*current()), b);
  }
  // The editor's own copy needs no asking.
  w->dispatch(IDM_COPY);
  QCoreApplication::processEvents();
  EXPECT_TRUE(w->paste_item->isEnabled());
  EXPECT_TRUE(script.errors.empty());
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  std::unique_ptr<QProcess> server;
  bool listing = false;
  for (int i = 1; i < argc; ++i) listing |= std::string(argv[i]).rfind("--gtest_list_tests", 0) == 0;
  const QString xvfb = QStandardPaths::findExecutable("Xvfb");
  if (!listing && !xvfb.isEmpty()) {
    // A display number of our own: the first whose lock file is free.
    for (int n = 90 + (QCoreApplication::applicationPid() % 100); n < 400 && display_name.empty(); ++n) {
      if (QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n))) continue;
      server = std::make_unique<QProcess>();
      server->start(xvfb, {QStringLiteral(":%1").arg(n), "-nolisten", "tcp", "-screen", "0", "640x480x24"});
      const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(n);
      server->waitForStarted(5000);
      for (int k = 0; k < 200 && server->state() == QProcess::Running && !QFileInfo::exists(socket); ++k)
        server->waitForFinished(50);
      if (server->state() == QProcess::Running && QFileInfo::exists(socket)) display_name = ":" + std::to_string(n);
    }
  }
  int result = 0;
  if (display_name.empty()) {
    // No server: the tests say so and skip, with no display needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    result = RUN_ALL_TESTS();
  } else {
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("DISPLAY", display_name.c_str());
    QApplication app(argc, argv);
    result = RUN_ALL_TESTS();
  }
  if (server) {
    server->terminate();
    server->waitForFinished(5000);
  }
  return result;
}
