# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the screenshot scripts, inside their virtual display.

# Starts openbox; its pid goes to $wm.
start_window_manager() {
  openbox >/dev/null 2>&1 &
  wm=$!
  sleep 1
}

# Waits for Lockwren's window, then puts it at the top left in WIDTH x
# HEIGHT; its id goes to $window.
place_window() {  # place_window WIDTH HEIGHT
  for _ in $(seq 100); do
    xdotool search --name "^Lockwren" >/dev/null 2>&1 && break
    sleep 0.1
  done
  window=$(xdotool search --name "^Lockwren" | head -n 1)
  xdotool windowsize "$window" "$1" "$2" windowmove "$window" 0 0
}
