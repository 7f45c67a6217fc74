// SPDX-License-Identifier: GPL-3.0-or-later
// Progress on the application's launcher or taskbar entry, through the
// freedesktop launcher API on the session bus. Without a bus, nothing.
#pragma once

namespace operations {

constexpr int TBPF_NOPROGRESS = 0;
constexpr int TBPF_NORMAL = 2;
constexpr int TBPF_ERROR = 4;

class TaskbarProgress {
 public:
  // completed out of 100; leaves the no-progress state.
  void SetProgressValue(int completed);
  void SetProgressState(int state);

  int Value() const { return m_value; }
  int State() const { return m_state; }

 private:
  void Publish();

  int m_value = 0;
  int m_state = TBPF_NOPROGRESS;
};

}  // namespace operations
