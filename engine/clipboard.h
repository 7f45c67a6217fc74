// SPDX-License-Identifier: GPL-3.0-or-later
// The system clipboard as a worker sees it.
#pragma once

// Place() must not wait for a window: a front end whose clipboard lives on
// its window thread hands the text over and returns. It returns false when
// the clipboard cannot be taken; it is then left as it was.
class Clipboard {
 public:
  virtual bool Place(const char16_t* text) = 0;

 protected:
  ~Clipboard() = default;
};
