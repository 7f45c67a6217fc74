// Names of the files that encryption and decryption create beside their sources.
#pragma once

#include <string>

constexpr const char* kEncryptedExtension = ".lwx";

// report.pdf -> report_pdf.lwx, README -> README.lwx, .profile -> _profile.lwx
std::string EncryptedFileName(const std::string& path);

// report_pdf.lwx -> report.pdf, my_notes.lwx -> my.notes, README.lwx -> README
std::string DecryptedFileName(const std::string& path);
