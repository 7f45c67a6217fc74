// SPDX-License-Identifier: GPL-3.0-or-later
// Names of the files that encryption and decryption create beside their
// sources, and how an encrypted file is recognised: by its extension alone.
#pragma once

#include <string>
#include <string_view>

constexpr std::string_view kEncryptedExtension = ".lwx";

// Whether a name or path ends in the encrypted-file extension, letter case ignored.
bool HasEncryptedExtension(std::string_view path);

// report.pdf -> report_pdf.lwx, README -> README.lwx, .profile -> _profile.lwx
std::string EncryptedFileName(const std::string& path);

// report_pdf.lwx -> report.pdf, my_notes.lwx -> my.notes, README.lwx -> README
std::string DecryptedFileName(const std::string& path);

// The name a file gets back when it is encrypted and decrypted beside
// itself: its own, but for names the mapping above cannot tell apart
// (id_ed25519 -> id.ed25519).
std::string NameAfterRoundTrip(const std::string& path);
