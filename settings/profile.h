// SPDX-License-Identifier: GPL-3.0-or-later
// The application's settings, under Workspace/ in the user's settings of
// Hollowmere/Lockwren. Every call opens the settings afresh; nothing is cached.
#pragma once

#include <QByteArray>
#include <QRect>
#include <QString>
#include <optional>

namespace settings {

int GetSectionInt(const QString& section, const QString& entry, int defaultValue);
bool WriteSectionInt(const QString& section, const QString& entry, int value);
std::optional<QByteArray> GetSectionBinary(const QString& section, const QString& entry);
bool WriteSectionBinary(const QString& section, const QString& entry, const QByteArray& bytes);
int GetInt(const QString& entry, int defaultValue);

// The startup folder stored as InitialFolder, when it is a NUL-terminated
// absolute path of an existing folder; otherwise nothing.
std::optional<QByteArray> ReadInitialFolder();
void WriteInitialFolder(const QByteArray& path);

// Whether the progress dialog closes by itself at the end of an operation
// ("Automatically close on finish"); off unless the user ticked it.
bool ReadTaskDlgAutoClose();
void WriteTaskDlgAutoClose(bool autoClose);

// The wipe mode: how many overwrite passes (0 to 3) a wipe makes; 3 unless
// another number is stored.
int ReadWipingPasses();
void WriteWipingPasses(int passes);

// Whether a wipe started from the window asks first; on unless the user
// ticked "Do not ask again" (Options\ConfirmWipe, 0 or 1).
bool ReadConfirmWipe();
void WriteConfirmWipe(bool confirm);

// The format encryption writes: 1, what every version reads, unless the
// user chose 2, the hardened one (Options\FileFormat). Anything else
// stored counts as 1.
int ReadFileFormat();
void WriteFileFormat(int format);
// Where the main window was when it last closed (WindowPlacement/).
struct WindowPlacement {
  QRect rect;  // the window's normal geometry
  bool maximized = false;
};
// Nothing when no valid rectangle is stored.
std::optional<WindowPlacement> ReadWindowPlacement();
void WriteWindowPlacement(const WindowPlacement& placement);

// The organisation and application names the settings live under.
void SetSettingsIdentity();

}  // namespace settings
