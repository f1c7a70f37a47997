// The clipboard on a real X server (Xvfb): another program that holds the
// clipboard and never answers must not freeze the editor, and a paste waits
// for it at most paste_wait. Owners are played by small X clients of the
// test's own; without Xvfb the tests are skipped.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <poll.h>
#include <string>
#include <thread>
#include <vector>
#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include "board/board_set.h"
#include "document/board_document.h"
#include "clipboard/board_clipboard.h"
#include "clipboard/cells_clipboard.h"
#include "pane_tools/selections.h"
#include "platform/scripted_platform.h"
#include "clipboard/clipboard_watch.h"
#include "window/commands.h"
#include "commands/document_commands.h"
#include "window/main_window.h"
#include "clipboard/x11_clipboard.h"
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

// What another program offers on CLIPBOARD and how it answers.
struct Offer {
  std::optional<std::string> target;  // the one target it gives; nullopt: it gives every target asked for
  std::string bytes;
  std::string type;  // the type it labels its answer with; empty: the target asked for
  // Longer answers go in parts of this size (an INCR transfer). Like many
  // small programs, the owner then serves that transfer alone: it answers
  // no other request until the last part has been taken.
  std::size_t part = 256 * 1024;
  bool stall_parts = false;  // announces an answer in parts and never sends one
};

// Another program holding CLIPBOARD, with `offer`, or (silent) answering
// nothing at all.
class Owner {
 public:
  explicit Owner(std::optional<Offer> offer) : offer_(std::move(offer)) {
    c_ = xcb_connect(display_name.c_str(), nullptr);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
    window_ = xcb_generate_id(c_);
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      screen->root_visual, 0, nullptr);
    clipboard_ = intern(c_, "CLIPBOARD");
    incremental_ = intern(c_, "INCR");
    if (offer_) {
      wanted_ = offer_->target ? intern(c_, *offer_->target) : xcb_atom_t{XCB_ATOM_NONE};
      type_ = offer_->type.empty() ? xcb_atom_t{XCB_ATOM_NONE} : intern(c_, offer_->type);
    }
    xcb_set_selection_owner(c_, window_, clipboard_, XCB_CURRENT_TIME);
    xcb_flush(c_);
    thread_ = std::thread([this] { serve(); });
  }
  Owner(std::optional<std::string> target, std::string bytes) : Owner(Offer{std::move(target), std::move(bytes), ""}) {}
  ~Owner() {
    stop_ = true;
    thread_.join();
    xcb_disconnect(c_);
  }
  static std::unique_ptr<Owner> silent() { return std::make_unique<Owner>(std::nullopt); }
  // Answers in parts whose last part the requestor took.
  int parts_ended() const { return parts_ended_; }

 private:
  struct Transfer {
    xcb_window_t requestor;
    xcb_atom_t property, type;
    std::size_t sent = 0;
    bool ended = false;  // the empty last part is written
  };

  void serve() {
    pollfd p{xcb_get_file_descriptor(c_), POLLIN, 0};
    while (!stop_) {
      while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
        const int kind = e->response_type & 0x7F;
        if (kind == XCB_SELECTION_REQUEST && offer_)
          waiting_.push_back(*reinterpret_cast<xcb_selection_request_event_t*>(e));
        if (kind == XCB_PROPERTY_NOTIFY) next_part(*reinterpret_cast<xcb_property_notify_event_t*>(e));
        free(e);
      }
      while (!transfer_ && !waiting_.empty()) {
        const xcb_selection_request_event_t r = waiting_.front();
        waiting_.erase(waiting_.begin());
        answer(r);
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
    if (!offer_->target || r.target == wanted_) {
      const xcb_atom_t type = type_ != XCB_ATOM_NONE ? type_ : r.target;
      if (offer_->bytes.size() > offer_->part) {
        // Told of the transfer by its size; each part follows once the
        // requestor has deleted the property.
        const std::uint32_t size = static_cast<std::uint32_t>(offer_->bytes.size());
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(c_, r.requestor, XCB_CW_EVENT_MASK, &events);
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, r.requestor, r.property, incremental_, 32, 1, &size);
        if (!offer_->stall_parts) transfer_ = Transfer{r.requestor, r.property, type};
      } else {
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, r.requestor, r.property, type, 8,
                            static_cast<std::uint32_t>(offer_->bytes.size()), offer_->bytes.data());
      }
      n.property = r.property;
    }
    xcb_send_event(c_, 0, r.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&n));
    xcb_flush(c_);
  }
  void next_part(const xcb_property_notify_event_t& e) {
    if (!transfer_ || e.window != transfer_->requestor || e.atom != transfer_->property ||
        e.state != XCB_PROPERTY_DELETE)
      return;
    if (transfer_->ended) {
      const std::uint32_t none = XCB_EVENT_MASK_NO_EVENT;
      xcb_change_window_attributes(c_, transfer_->requestor, XCB_CW_EVENT_MASK, &none);
      transfer_.reset();
      ++parts_ended_;
      xcb_flush(c_);
      return;
    }
    const std::size_t n = std::min(offer_->part, offer_->bytes.size() - transfer_->sent);
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, transfer_->requestor, transfer_->property, transfer_->type, 8,
                        static_cast<std::uint32_t>(n), offer_->bytes.data() + transfer_->sent);
    transfer_->sent += n;
    transfer_->ended = n == 0;
    xcb_flush(c_);
  }

  std::optional<Offer> offer_;
  xcb_connection_t* c_;
  xcb_window_t window_;
  xcb_atom_t clipboard_, incremental_, wanted_ = XCB_ATOM_NONE, type_ = XCB_ATOM_NONE;
  std::vector<xcb_selection_request_event_t> waiting_;
  std::optional<Transfer> transfer_;
  std::atomic<int> parts_ended_{0};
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
      // Owners that give their data for every target asked for, labelled
      // with its own type: only a target of that type takes it.
      {"every target, labelled with the private type",
       [&] { return std::make_unique<Owner>(Offer{std::nullopt, board, board_mime_type}); }, board_mime_type, board,
       false},
      {"every target, labelled as text",
       [] { return std::make_unique<Owner>(Offer{std::nullopt, "hello", "UTF8_STRING"}); }, "UTF8_STRING", "hello",
       false},
      {"every target, labelled with a type not asked for",
       [] { return std::make_unique<Owner>(Offer{std::nullopt, "x", "image/png"}); }, std::nullopt, "", false},
      {"text asked for, given in another text type",
       [] { return std::make_unique<Owner>(Offer{"UTF8_STRING", "hi  \n there", "STRING"}); }, "UTF8_STRING",
       "hi there", false},
      {"an answer in parts whose parts never come",
       [] {
         return std::make_unique<Owner>(Offer{"UTF8_STRING", std::string(1 << 20, 'x'), "", 64 * 1024, true});
       },
       std::nullopt, "", true},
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

// Spacing of a text as the reader keeps it: each run of spaces, tabs and
// line ends as one space.
std::string squeezed(const std::string& text) {
  std::string out;
  for (char c : text) {
    const bool space = c == ' ' || (c >= '\t' && c <= '\r');
    if (space && !out.empty() && out.back() == ' ') continue;
    out += space ? ' ' : c;
  }
  return out;
}

TEST_F(X11Clipboard, AnAnswerInPartsIsReadToItsEndAndLeavesItsOwnerFree) {
  const std::string padded = board_text(sample_block()).toStdString() + std::string(1 << 20, ' ') + "\n";
  struct Case {
    const char* name;
    Offer offer;
    std::optional<std::string> target;
    std::string bytes;
  };
  const Case cases[] = {
      {"a board text padded with a megabyte of spaces", {"UTF8_STRING", padded, ""}, "UTF8_STRING", squeezed(padded)},
      {"a megabyte of words, far more than any form", {"UTF8_STRING", std::string(1 << 20, 'x'), ""}, std::nullopt,
       ""},
      {"a megabyte labelled with a type not asked for", {std::nullopt, padded, "image/png"}, std::nullopt, ""},
      {"a megabyte of a private type", {board_mime_type, std::string(1 << 20, '\0'), ""}, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Owner owner(c.offer);
    const auto start = Clock::now();
    const X11ClipboardRead read =
        read_x11_clipboard({board_mime_type, "UTF8_STRING"}, start + std::chrono::seconds(1), display_name);
    EXPECT_FALSE(read.timed_out);
    EXPECT_EQ(read.target, c.target);
    EXPECT_EQ(read.bytes, c.bytes);
    // The owner answers the next request, which it does only once it has
    // seen the end of its answer in parts.
    const X11ClipboardRead again =
        read_x11_clipboard({"UTF8_STRING"}, Clock::now() + std::chrono::seconds(1), display_name);
    EXPECT_FALSE(again.timed_out);
    EXPECT_GE(owner.parts_ended(), 1);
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
  // What the user would notice of a window busy elsewhere: the event loop
  // runs for `ms` with a timer ticking every 10 ms, as input comes to the
  // window; how many ticks came, and the longest wait between two.
  struct Ticks {
    int count = 0;
    std::chrono::milliseconds longest_gap{0};
  };
  Ticks ticks_for(int ms) {
    Ticks ticks;
    auto last = Clock::now();
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      const auto now = Clock::now();
      ticks.longest_gap = std::max(ticks.longest_gap, std::chrono::duration_cast<std::chrono::milliseconds>(now - last));
      last = now;
      ++ticks.count;
    });
    timer.start(10);
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return ticks;
  }
};

TEST_F(X11Window, ASilentOwnerNeverFreezesTheWindowAndAPasteWaitsForItAtMostPasteWait) {
  const auto owner = Owner::silent();
  // The change of owner reaches the window; asking about it must not block.
  // Asked on the window's thread, a silent owner would hold it for a
  // paste's whole wait (or Qt's own, longer one): no tick for that long.
  // The bound is that freeze, far above a loaded machine's late ticks.
  const Ticks ticks = ticks_for(1500);
  EXPECT_GE(ticks.count, 10);
  EXPECT_LT(ticks.longest_gap, paste_wait) << ticks.count << " ticks";
  EXPECT_FALSE(w->action(IDM_PASTE)->isEnabled());
  const std::string before = [this] {
    BoardBlock b = block_of_board(*current());
    return block_bytes(b);
  }();
  QElapsedTimer t;
  t.start();
  w->dispatch(IDM_PASTE);
  // Waited for, at most, the paste's wait: far less than Qt's own wait
  // for a clipboard owner, which a paste through Qt would sit out.
  EXPECT_LT(t.elapsed(), 2 * paste_wait.count());
  EXPECT_EQ(script.errors, std::vector<std::string>{msg_clipboard_no_answer});
  EXPECT_EQ(doc().count(), 1);
  EXPECT_FALSE(doc().modified());
}

TEST_F(X11Window, AnotherProgramsBoardGreysPasteOnlyUntilItsAnswerAndPastes) {
  const BoardBlock b = sample_block();
  {
    const auto owner = std::make_unique<Owner>("UTF8_STRING", board_text(b).toStdString());
    const auto end = Clock::now() + std::chrono::seconds(3);
    while (!w->action(IDM_PASTE)->isEnabled() && Clock::now() < end) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(w->action(IDM_PASTE)->isEnabled());
    w->dispatch(IDM_PASTE);
    EXPECT_EQ(doc().count(), 2);
    EXPECT_EQ(block_of_board(*current()), b);
  }
  // The editor's own copy needs no asking.
  w->dispatch(IDM_COPY);
  QCoreApplication::processEvents();
  EXPECT_TRUE(w->action(IDM_PASTE)->isEnabled());
  EXPECT_TRUE(script.errors.empty());
}

TEST_F(X11Window, ABoardLabelledWithItsTypeOrPaddedWithSpacesPastes) {
  const BoardBlock b = sample_block();
  const std::string padded = board_text(b).toStdString() + std::string(1 << 20, ' ');
  const Offer offers[] = {
      {std::nullopt, block_bytes(b), board_mime_type},  // every target given, labelled as a board
      {"UTF8_STRING", padded, ""},                     // sent in parts
  };
  int boards = 1;
  for (const Offer& offer : offers) {
    SCOPED_TRACE(offer.bytes.size());
    // The editor's own text first, so that Paste is greyed until the owner's answer.
    QGuiApplication::clipboard()->setText("none");
    QCoreApplication::processEvents();
    ASSERT_FALSE(w->action(IDM_PASTE)->isEnabled());
    const Owner owner(offer);
    const auto end = Clock::now() + std::chrono::seconds(3);
    while (!w->action(IDM_PASTE)->isEnabled() && Clock::now() < end) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(w->action(IDM_PASTE)->isEnabled());
    EXPECT_FALSE(w->clipboard_watch()->holds_cells());
    w->dispatch(IDM_PASTE);
    EXPECT_EQ(doc().count(), ++boards);
    EXPECT_EQ(block_of_board(*current()), b);
  }
  EXPECT_TRUE(script.errors.empty());
}

TEST_F(X11Window, AnotherProgramsTextThatIsNoBoardIsRefusedInTheStatusBar) {
  const struct {
    Offer offer;
    const char* message;
  } cases[] = {
      {{"UTF8_STRING", "zelmor-board 00 00\n01 02", ""}, msg_paste_board_damaged},
      {{std::nullopt, std::string(50, '\x01'), board_mime_type}, msg_paste_board_damaged},
      {{"UTF8_STRING", "hello", ""}, msg_paste_nothing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const Owner owner(c.offer);
    // Until the editor hears that it lost the clipboard, it reads its own.
    const auto end = Clock::now() + std::chrono::seconds(2);
    while (QGuiApplication::clipboard()->ownsClipboard() && Clock::now() < end)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    w->dispatch(IDM_PASTE);
    EXPECT_EQ(w->statusBar()->currentMessage().toStdString(), c.message);
    EXPECT_EQ(doc().count(), 1);
  }
  EXPECT_TRUE(script.errors.empty());
}

// xclip as the owner, as a user puts a board on the clipboard from a shell:
// with the private type named, and as text (which it sends in parts when it
// is long). It stays the owner until the test ends it.
class Xclip {
 public:
  Xclip(const std::string& bytes, const QStringList& type) {
    QStringList args = {"-selection", "clipboard", "-quiet"};
    args += type;
    process_.start(QStandardPaths::findExecutable("xclip"), args);
    process_.write(bytes.data(), static_cast<qint64>(bytes.size()));
    process_.closeWriteChannel();
    process_.waitForStarted(5000);
  }
  ~Xclip() {
    process_.kill();
    process_.waitForFinished(5000);
  }

 private:
  QProcess process_;
};

TEST_F(X11Window, BoardsThatXclipHoldsPasteAndXclipAnswersAfterwards) {
  if (QStandardPaths::findExecutable("xclip").isEmpty()) GTEST_SKIP() << "xclip is not installed (Debian package xclip)";
  const BoardBlock b = sample_block();
  const struct {
    const char* name;
    std::string bytes;
    QStringList type;
  } cases[] = {
      {"the block, -t application/x-zelmor-board", block_bytes(b), {"-t", board_mime_type}},
      {"the text padded with a megabyte of spaces", board_text(b).toStdString() + std::string(1 << 20, ' '), {}},
  };
  int boards = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QGuiApplication::clipboard()->setText("none");
    QCoreApplication::processEvents();
    const Xclip xclip(c.bytes, c.type);
    const auto end = Clock::now() + std::chrono::seconds(5);
    while (!w->action(IDM_PASTE)->isEnabled() && Clock::now() < end) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(w->action(IDM_PASTE)->isEnabled());
    w->dispatch(IDM_PASTE);
    EXPECT_EQ(doc().count(), ++boards);
    EXPECT_EQ(block_of_board(*current()), b);
    // xclip still answers, also when asked for its list of types.
    const X11ClipboardRead targets =
        read_x11_clipboard({"TARGETS"}, Clock::now() + std::chrono::seconds(1), display_name);
    EXPECT_FALSE(targets.timed_out);
  }
  EXPECT_TRUE(script.errors.empty());
}

// Two editors on one X server: boards selected and copied in one paste into
// the other, in their order, as many as a user would move between packs
// (their private form is over a megabyte, sent in parts).
TEST_F(X11Window, BoardsCopiedInAnotherEditorPasteHereAsOneStep) {
  const int copied = 10000;
  QProcess other;
  other.start(QString::fromLatin1(ZELM_BOARDS_COPY_CHILD), {QString::number(copied)});
  ASSERT_TRUE(other.waitForStarted(5000));
  ASSERT_TRUE(other.waitForReadyRead(30000)) << other.readAllStandardError().toStdString();
  EXPECT_EQ(other.readLine().trimmed().toStdString(), "ready");
  const auto end = Clock::now() + std::chrono::seconds(10);
  while (!w->clipboard_watch()->holds_boards() && Clock::now() < end)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_TRUE(w->clipboard_watch()->holds_boards());
  EXPECT_EQ(w->action(IDM_PASTE)->text().toStdString(), "&Paste Boards");
  const std::string before = set_bytes(doc().boards());
  w->dispatch(IDM_PASTE);
  ASSERT_EQ(doc().count(), 1 + copied);
  for (int i = 1; i <= copied; ++i) {
    const Board& b = *doc().board_at(i);
    ASSERT_EQ(b.cell(0) + 256 * b.cell(1), i) << i;
  }
  EXPECT_EQ(doc().board_index(), 1);
  EXPECT_TRUE(script.errors.empty());
  w->dispatch(IDM_UNDO);
  EXPECT_EQ(set_bytes(doc().boards()), before);
  other.kill();
  other.waitForFinished(5000);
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
