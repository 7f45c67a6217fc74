// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/caps_lock.h"

#if LOCKWREN_HAVE_X11
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <memory>
#include <mutex>
#endif

namespace platform {

#if LOCKWREN_HAVE_X11
namespace {

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};

// One connection of our own for the life of the process: opening one costs
// a round trip to the server, and the question comes with every key.
Display* OurDisplay() {
  static std::unique_ptr<Display, DisplayCloser> display;
  static std::once_flag opened;
  std::call_once(opened, [] { display.reset(XOpenDisplay(nullptr)); });
  return display.get();
}

}  // namespace

std::optional<bool> CapsLockOn() {
  Display* display = OurDisplay();
  if (!display) return std::nullopt;
  // The locked Lock modifier, not the keyboard light: a keymap may light
  // that for something else, or have no light for it.
  XkbStateRec state{};
  if (XkbGetState(display, XkbUseCoreKbd, &state) != Success) return std::nullopt;
  return (state.locked_mods & LockMask) != 0;
}

#else

std::optional<bool> CapsLockOn() { return std::nullopt; }

#endif

}  // namespace platform
