// SPDX-License-Identifier: GPL-3.0-or-later
#include "panes/uri_list.h"

#include <QMimeData>

namespace panes {
namespace {

constexpr char kFileScheme[] = "file://";
constexpr char kLocalHost[] = "localhost";

}  // namespace

QByteArray EncodeUriList(const std::vector<QByteArray>& paths) {
  QByteArray list;
  for (const QByteArray& path : paths) {
    if (!path.startsWith('/')) continue;
    // Slashes stay as they are; everything outside the unreserved set is
    // encoded, which keeps names with blanks, '#', '%' or any byte intact.
    list += kFileScheme;
    list += path.toPercentEncoding("/");
    list += "\r\n";
  }
  return list;
}

std::vector<QByteArray> DecodeUriList(const QByteArray& list) {
  std::vector<QByteArray> paths;
  for (QByteArray line : list.split('\n')) {
    line = line.trimmed();  // CR LF or LF alike
    if (line.isEmpty() || line.startsWith('#')) continue;
    if (!line.toLower().startsWith(kFileScheme)) continue;
    QByteArray rest = line.mid(int(sizeof(kFileScheme)) - 1);
    const qsizetype slash = rest.indexOf('/');
    if (slash < 0) continue;
    const QByteArray host = rest.left(slash);
    if (!host.isEmpty() && host.toLower() != kLocalHost) continue;
    rest = rest.mid(slash);
    // Queries and fragments are no part of a file's path.
    if (rest.contains('?') || rest.contains('#')) continue;
    const QByteArray path = QByteArray::fromPercentEncoding(rest);
    if (!path.startsWith('/') || path.contains('\0')) continue;
    paths.push_back(path);
  }
  return paths;
}

std::vector<QByteArray> LocalPathsOf(const QMimeData* data) {
  if (!data || !data->hasFormat(QString::fromLatin1(kUriListMime))) return {};
  return DecodeUriList(data->data(QString::fromLatin1(kUriListMime)));
}

}  // namespace panes
