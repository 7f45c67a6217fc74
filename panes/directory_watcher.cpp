// SPDX-License-Identifier: GPL-3.0-or-later
#include "panes/directory_watcher.h"

#include <QFileSystemWatcher>
#include <QThread>

namespace panes {

DirectoryWatcher::DirectoryWatcher(QObject* parent)
    : QObject(parent), m_thread(new QThread(this)), m_watcher(new QFileSystemWatcher) {
  m_thread->setObjectName(QStringLiteral("folder watch"));
  m_watcher->moveToThread(m_thread);
  connect(m_thread, &QThread::finished, m_watcher, &QObject::deleteLater);
  connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &DirectoryWatcher::Changed);
  m_thread->start();
}

DirectoryWatcher::~DirectoryWatcher() {
  m_thread->quit();
  m_thread->wait();
}

void DirectoryWatcher::Follow(const QString& path) {
  m_path = path;
  QMetaObject::invokeMethod(
      m_watcher,
      [watcher = m_watcher, path] {
        const QStringList before = watcher->directories();
        if (!before.isEmpty()) watcher->removePaths(before);
        if (!path.isEmpty()) watcher->addPath(path);
      },
      Qt::QueuedConnection);
}

void DirectoryWatcher::Renew() {
  if (m_path.isEmpty()) return;
  QMetaObject::invokeMethod(
      m_watcher,
      [watcher = m_watcher, path = m_path] {
        if (watcher->directories().isEmpty()) watcher->addPath(path);
      },
      Qt::QueuedConnection);
}

}  // namespace panes
