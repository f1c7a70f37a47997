#include "clipboard/x11_clipboard.h"

#include <poll.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

// One request for a property's value asks for at most this many 32-bit
// words (256 KiB); a longer value is read in several.
constexpr std::uint32_t words_per_request = 64 * 1024;

// The types an owner may give text in; a request for any of them takes any.
constexpr const char* text_type_names[] = {"UTF8_STRING", "STRING", "TEXT", "text/plain;charset=utf-8", "text/plain"};

struct Free {
  void operator()(void* p) const { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, Free>;

struct Connection {
  xcb_connection_t* c = nullptr;
  explicit Connection(const std::string& display) : c(xcb_connect(display.empty() ? nullptr : display.c_str(), nullptr)) {}
  ~Connection() { xcb_disconnect(c); }
  bool ok() const { return c && !xcb_connection_has_error(c); }
};

xcb_atom_t atom(xcb_connection_t* c, const std::string& name) {
  Reply<xcb_intern_atom_reply_t> reply(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The first event that `wanted` takes, the others dropped; null at the
// deadline or when the connection broke.
template <class Wanted>
Reply<xcb_generic_event_t> await_event(xcb_connection_t* c, Clock::time_point deadline, Wanted wanted) {
  const int fd = xcb_get_file_descriptor(c);
  for (;;) {
    while (Reply<xcb_generic_event_t> event{xcb_poll_for_event(c)})
      if (wanted(*event)) return event;
    if (xcb_connection_has_error(c)) return nullptr;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return nullptr;
    pollfd p{fd, POLLIN, 0};
    poll(&p, 1, static_cast<int>(left));
  }
}

// What is kept of an answer as its parts come in: in a text, each run of
// white space as one space; beyond the longest kept, nothing.
class Kept {
 public:
  Kept(bool text, std::size_t longest) : text_(text), longest_(longest) {}
  void add(const char* data, std::size_t n) {
    if (too_long_) return;
    for (std::size_t i = 0; i < n; ++i) {
      const char b = data[i];
      const bool space = text_ && (b == ' ' || (b >= '\t' && b <= '\r'));
      if (space && in_space_) continue;
      in_space_ = space;
      bytes_.push_back(space ? ' ' : b);
    }
    if (bytes_.size() > longest_) {
      too_long_ = true;
      std::string().swap(bytes_);
    }
  }
  bool too_long() const { return too_long_; }
  std::string take() { return std::move(bytes_); }

 private:
  bool text_;
  std::size_t longest_;
  bool in_space_ = false;
  bool too_long_ = false;
  std::string bytes_;
};

// One conversation with the clipboard's owner over the window's property.
class Requestor {
 public:
  Requestor(xcb_connection_t* c, Clock::time_point deadline, std::size_t longest)
      : c_(c), deadline_(deadline), longest_(longest) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    window_ = xcb_generate_id(c);
    // Property changes tell when the next part of an answer in parts is there.
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      screen->root_visual, XCB_CW_EVENT_MASK, &events);
    clipboard_ = atom(c, "CLIPBOARD");
    property_ = atom(c, "ZELM_ED_CLIPBOARD");
    incremental_ = atom(c, "INCR");
    for (const char* name : text_type_names) text_types_.push_back(atom(c, name));
  }

  enum class Outcome { Given, Refused, TimedOut };

  // Asks for `target`; the bytes in `out` when given.
  Outcome ask(xcb_atom_t target, std::string& out) {
    xcb_convert_selection(c_, window_, clipboard_, target, property_, XCB_CURRENT_TIME);
    xcb_flush(c_);
    const Reply<xcb_generic_event_t> event = await_event(c_, deadline_, [&](const xcb_generic_event_t& e) {
      if ((e.response_type & 0x7F) != XCB_SELECTION_NOTIFY) return false;
      const auto& n = reinterpret_cast<const xcb_selection_notify_event_t&>(e);
      return n.requestor == window_ && n.selection == clipboard_ && n.target == target;
    });
    if (!event) return Outcome::TimedOut;
    if (reinterpret_cast<const xcb_selection_notify_event_t*>(event.get())->property == XCB_ATOM_NONE)
      return Outcome::Refused;
    const std::optional<xcb_atom_t> type = type_of_property();
    if (!type) return Outcome::TimedOut;
    const bool text_target = is_text(target);
    const auto accepted = [&](xcb_atom_t t) { return t == target || (text_target && is_text(t)); };
    if (*type == incremental_) return read_in_parts(accepted, out);
    if (!accepted(*type)) {
      take_property(nullptr);
      return Outcome::Refused;
    }
    Kept kept(is_text(*type), longest_);
    if (!take_property(&kept)) return Outcome::TimedOut;
    if (kept.too_long()) return Outcome::Refused;
    out = kept.take();
    return Outcome::Given;
  }

 private:
  bool is_text(xcb_atom_t t) const {
    return t != XCB_ATOM_NONE && std::find(text_types_.begin(), text_types_.end(), t) != text_types_.end();
  }

  std::optional<xcb_atom_t> type_of_property() {
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c_, xcb_get_property(c_, 0, window_, property_, XCB_GET_PROPERTY_TYPE_ANY, 0, 0), nullptr));
    if (!reply) return std::nullopt;
    return reply->type;
  }

  // Reads the property to its end into `kept` (or nowhere) and deletes it,
  // which tells an owner sending an answer in parts to send the next.
  // Gives whether the property held anything; false too when the server
  // did not answer.
  bool take_property(Kept* kept, bool* held = nullptr) {
    std::uint32_t offset = 0;
    if (held) *held = false;
    for (;;) {
      Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
          c_, xcb_get_property(c_, 1, window_, property_, XCB_GET_PROPERTY_TYPE_ANY, offset, words_per_request),
          nullptr));
      if (!reply) return false;
      const int length = xcb_get_property_value_length(reply.get());
      if (length > 0) {
        if (held) *held = true;
        if (kept) kept->add(static_cast<const char*>(xcb_get_property_value(reply.get())), static_cast<std::size_t>(length));
      }
      // The server deletes the property with the read that reaches its end.
      if (reply->bytes_after == 0) return true;
      offset += static_cast<std::uint32_t>(length) / 4;
    }
  }

  // An answer in parts: deleting the property that announces it asks for the
  // first part; each part is a new value of the property, read and deleted;
  // an empty one ends the answer. Every part is read, also of an answer of
  // the wrong type or too long, so that the owner is free again at its end.
  template <class Accepted>
  Outcome read_in_parts(Accepted accepted, std::string& out) {
    if (!take_property(nullptr)) return Outcome::TimedOut;
    std::optional<Kept> kept;
    bool wanted = false;
    for (;;) {
      const Reply<xcb_generic_event_t> event = await_event(c_, deadline_, [&](const xcb_generic_event_t& e) {
        if ((e.response_type & 0x7F) != XCB_PROPERTY_NOTIFY) return false;
        const auto& n = reinterpret_cast<const xcb_property_notify_event_t&>(e);
        return n.window == window_ && n.atom == property_ && n.state == XCB_PROPERTY_NEW_VALUE;
      });
      if (!event) return Outcome::TimedOut;
      if (!kept) {
        const std::optional<xcb_atom_t> type = type_of_property();
        if (!type) return Outcome::TimedOut;
        wanted = accepted(*type);
        kept.emplace(is_text(*type), longest_);
      }
      bool held = false;
      if (!take_property(wanted ? &*kept : nullptr, &held)) return Outcome::TimedOut;
      if (!held) break;
    }
    if (!wanted || kept->too_long()) return Outcome::Refused;
    out = kept->take();
    return Outcome::Given;
  }

  xcb_connection_t* c_;
  Clock::time_point deadline_;
  std::size_t longest_;
  xcb_window_t window_;
  xcb_atom_t clipboard_, property_, incremental_;
  std::vector<xcb_atom_t> text_types_;
};

}  // namespace

X11ClipboardRead read_x11_clipboard(const std::vector<std::string>& targets, Clock::time_point deadline,
                                    const std::string& display, std::size_t longest_kept) {
  X11ClipboardRead result;
  Connection x(display);
  if (!x.ok()) {
    result.timed_out = true;
    return result;
  }
  Requestor requestor(x.c, deadline, longest_kept);
  for (const std::string& name : targets) {
    const xcb_atom_t target = atom(x.c, name);
    if (target == XCB_ATOM_NONE) continue;
    std::string bytes;
    switch (requestor.ask(target, bytes)) {
      case Requestor::Outcome::TimedOut:
        result.timed_out = true;
        return result;
      case Requestor::Outcome::Refused:
        continue;
      case Requestor::Outcome::Given:
        result.target = name;
        result.bytes = std::move(bytes);
        return result;
    }
  }
  return result;
}
