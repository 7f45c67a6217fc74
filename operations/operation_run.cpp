// SPDX-License-Identifier: GPL-3.0-or-later
#include "operations/operation_run.h"

#include "platform/files.h"

namespace operations {

bool FileExists(const QByteArray& path) {
  return !path.isEmpty() && platform::PathExists(path.toStdString());
}

bool OperationRun::TakeNextFile(QByteArray* path) {
  // After a cancel no further file is started: removing files without a
  // dialog never looks at the flag itself.
  if (m_operation->IsCancelled()) return false;
  while (m_nextItem < m_pending.size()) {
    *path = m_pending[m_nextItem++];
    if (FileExists(*path)) return true;  // a file that vanished meanwhile is skipped
  }
  return false;
}

bool OperationRun::AnotherFileLeft() const {
  for (std::size_t next = m_nextItem; next < m_pending.size(); ++next)
    if (FileExists(m_pending[next])) return true;
  return false;
}

std::vector<QByteArray> OperationRun::ExistingPendingFiles() const {
  std::vector<QByteArray> files;
  for (std::size_t next = m_nextItem > 0 ? m_nextItem - 1 : 0; next < m_pending.size(); ++next)
    if (FileExists(m_pending[next])) files.push_back(m_pending[next]);
  return files;
}

}  // namespace operations
