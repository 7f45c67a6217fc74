// SPDX-License-Identifier: GPL-3.0-or-later
// A notice on the desktop when a long operation ends while the user is
// elsewhere, through the freedesktop notification service on the session
// bus. Without a bus, or without a service on it, nothing is shown and
// nothing is reported: the window says the same when the user comes back.
#pragma once

#include <QString>

namespace operations {

struct DesktopNotice {
  QString title;  // "Encryption finished", "Decryption failed"
  QString body;   // plain text
  bool failed = false;
};

// The one place that talks to the notification service. Tests put a
// recorder of their own in its place.
class DesktopNotifier {
 public:
  virtual ~DesktopNotifier() = default;
  // Hands the notice to the service without waiting for it; false when
  // there is no session bus to hand it to.
  virtual bool Notify(const DesktopNotice& notice);
};

}  // namespace operations
