// SPDX-License-Identifier: GPL-3.0-or-later
// Whether Caps Lock is on, where the display server can tell: on X11 the
// keyboard extension's locked modifiers. Linked only into the window, so
// that lockwren-cli does not load the X libraries.
#pragma once

#include <optional>

namespace platform {

// On or off; nothing when there is no X display to ask (Wayland without
// Xwayland, no display at all, or a build without the X libraries).
std::optional<bool> CapsLockOn();

}  // namespace platform
