// SPDX-License-Identifier: GPL-3.0-or-later
// The text/uri-list that file managers exchange when files are dragged or
// copied: one file:// address per line, each byte of the path that is not
// plain ASCII percent-encoded, so that any name survives the trip.
#pragma once

#include <QByteArray>
#include <vector>

class QMimeData;

namespace panes {

inline constexpr char kUriListMime[] = "text/uri-list";

// The list for absolute paths, lines ended by CR LF.
QByteArray EncodeUriList(const std::vector<QByteArray>& paths);

// The local paths a list names, in its order: file:// addresses without a
// host or with "localhost". Comments, other schemes, other hosts and
// addresses that decode to no absolute path or to one with a NUL are left
// out.
std::vector<QByteArray> DecodeUriList(const QByteArray& list);

// The local paths that dragged or dropped data carries; empty when it
// carries none.
std::vector<QByteArray> LocalPathsOf(const QMimeData* data);

}  // namespace panes
