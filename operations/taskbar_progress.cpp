// SPDX-License-Identifier: GPL-3.0-or-later
#include "operations/taskbar_progress.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

namespace operations {

void TaskbarProgress::SetProgressValue(int completed) {
  m_value = completed;
  if (m_state == TBPF_NOPROGRESS) m_state = TBPF_NORMAL;
  Publish();
}

void TaskbarProgress::SetProgressState(int state) {
  m_state = state;
  Publish();
}

void TaskbarProgress::Publish() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  QDBusMessage signal = QDBusMessage::createSignal("/org/lockwren/Lockwren",
                                                   "com.canonical.Unity.LauncherEntry", "Update");
  QVariantMap properties;
  properties.insert("progress", m_value / 100.0);
  properties.insert("progress-visible", m_state != TBPF_NOPROGRESS);
  properties.insert("urgent", m_state == TBPF_ERROR);
  signal << QString("application://example.hollowmere.lockwren.desktop") << properties;
  bus.send(signal);
}

}  // namespace operations
