// SPDX-License-Identifier: GPL-3.0-or-later
// Paths as the panes hold them (QByteArray, bytes as the file system stores
// them), on top of the platform's path helpers.
#pragma once

#include <QByteArray>
#include <string_view>

namespace panes {

inline std::string_view ByteView(const QByteArray& bytes) {
  return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

inline QByteArray Bytes(std::string_view text) {
  return {text.data(), static_cast<qsizetype>(text.size())};
}

// The full path of a file in a folder.
QByteArray JoinPath(const QByteArray& folder, const QByteArray& name);
// The folder that holds a path ("/" for the root's entries); empty for "/"
// and for a bare name.
QByteArray ParentPath(const QByteArray& path);
// The last element of a path.
QByteArray NameOfPath(const QByteArray& path);

}  // namespace panes
