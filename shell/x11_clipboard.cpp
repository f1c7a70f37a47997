/*
 * Reads the clipboard over an xcb connection opened for this one call. An unmapped window asks the
 * selection's owner for each target in the caller's order, and the first usable answer is
 * returned. A refusal moves on to the next target, while a lost connection or a passed deadline
 * ends the whole read as timed out. The waits for all targets share that one deadline.
 */
#include "shell/x11_clipboard.h"

#include <poll.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

// A board's block is 110 bytes and its text form about 400: anything an
// owner would send in one piece. Larger answers (sent in parts) are not a board.
constexpr std::uint32_t longest_answer = 64 * 1024;

// xcb hands out replies and events from malloc, so they need free, not delete.
struct Free {
  void operator()(void* p) const { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, Free>;

struct Connection {
  xcb_connection_t* c = nullptr;
  // A null name makes xcb use the DISPLAY environment variable.
  explicit Connection(const std::string& display) : c(xcb_connect(display.empty() ? nullptr : display.c_str(), nullptr)) {}
  // xcb_connect returns an object even when it fails, and that too must be disconnected.
  ~Connection() { xcb_disconnect(c); }
  bool ok() const { return c && !xcb_connection_has_error(c); }
};

xcb_atom_t atom(xcb_connection_t* c, const std::string& name) {
  Reply<xcb_intern_atom_reply_t> reply(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// Waits for the owner's answer to one conversion request; nullopt at the
// deadline. The answer holds the property's type and bytes, or no type when
// the owner refused the target.
struct Answer {
  xcb_atom_t type = XCB_ATOM_NONE;
  std::string bytes;
};
std::optional<Answer> await_answer(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                                   Clock::time_point deadline) {
  const int fd = xcb_get_file_descriptor(c);
  for (;;) {
    // Empties xcb's own queue before polling: an event already read from the socket would not wake
    // poll.
    while (Reply<xcb_generic_event_t> event{xcb_poll_for_event(c)}) {
      // The top bit marks events sent by another client, as the owner's notify is, so it is masked
      // off.
      if ((event->response_type & 0x7F) != XCB_SELECTION_NOTIFY) continue;
      const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(event.get());
      if (notify->requestor != window) continue;
      Answer answer;
      if (notify->property == XCB_ATOM_NONE) return answer;
      // The length is in 4-byte units: 65536 / 4 = 16384. The 1 deletes the property once it is
      // read to its end.
      Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
          c, xcb_get_property(c, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, longest_answer / 4), nullptr));
      if (!reply || reply->bytes_after > 0) return answer;
      answer.type = reply->type;
      const auto* data = static_cast<const char*>(xcb_get_property_value(reply.get()));
      const int length = xcb_get_property_value_length(reply.get());
      answer.bytes.assign(data, data + (length > 0 ? length : 0));
      return answer;
    }
    if (xcb_connection_has_error(c)) return std::nullopt;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return std::nullopt;
    pollfd p{fd, POLLIN, 0};
    // The result is not needed: after a wake, timeout or interruption the loop checks events,
    // connection and deadline again.
    poll(&p, 1, static_cast<int>(left));
  }
}

}  // namespace

X11ClipboardRead read_x11_clipboard(const std::vector<std::string>& targets, Clock::time_point deadline,
                                    const std::string& display) {
  X11ClipboardRead result;
  Connection x(display);
  if (!x.ok()) {
    result.timed_out = true;
    return result;
  }
  xcb_connection_t* c = x.c;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_window_t window = xcb_generate_id(c);
  xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                    screen->root_visual, 0, nullptr);
  const xcb_atom_t clipboard = atom(c, "CLIPBOARD");
  const xcb_atom_t property = atom(c, "ZELM_ED_CLIPBOARD");
  const xcb_atom_t incremental = atom(c, "INCR");
  for (const std::string& name : targets) {
    const xcb_atom_t target = atom(c, name);
    if (target == XCB_ATOM_NONE) continue;
    xcb_convert_selection(c, window, clipboard, target, property, XCB_CURRENT_TIME);
    // Without the flush the request could sit in xcb's buffer through the wait.
    xcb_flush(c);
    const std::optional<Answer> answer = await_answer(c, window, property, deadline);
    if (!answer) {
      result.timed_out = true;
      return result;
    }
    // A refusal, or an answer in parts (far larger than any board), names no board.
    if (answer->type == XCB_ATOM_NONE || answer->type == incremental) continue;
    result.target = name;
    result.bytes = answer->bytes;
    return result;
  }
  return result;
}
