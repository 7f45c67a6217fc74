// SPDX-License-Identifier: GPL-3.0-or-later
#include "panes/directory_watcher.h"

#include <QFileSystemWatcher>
#include <QThread>

namespace panes {

// The watcher and what is done to it, on the watch thread. Paths come as
// the arguments of queued signals, which Qt copies into the call: nothing
// of the window thread's is read here, nor anything of this the window's.
class DirectoryWatcherOnThread : public QObject {
  Q_OBJECT
 public:
  DirectoryWatcherOnThread() : m_watcher(new QFileSystemWatcher(this)) {
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this,
            &DirectoryWatcherOnThread::Changed);
  }

 public slots:
  void Follow(const QString& path) {
    const QStringList before = m_watcher->directories();
    if (!before.isEmpty()) m_watcher->removePaths(before);
    if (!path.isEmpty()) m_watcher->addPath(path);
  }
  void Renew(const QString& path) {
    if (m_watcher->directories().isEmpty()) m_watcher->addPath(path);
  }

 signals:
  void Changed();

 private:
  QFileSystemWatcher* m_watcher;
};

DirectoryWatcher::DirectoryWatcher(QObject* parent)
    : QObject(parent),
      m_thread(new QThread(this)),
      m_onThread(new DirectoryWatcherOnThread),
      m_gone(std::make_shared<std::promise<void>>()) {
  m_thread->setObjectName(QStringLiteral("folder watch"));
  m_onThread->moveToThread(m_thread);
  // Gone on its own thread as that thread ends; the promise tells the
  // window thread so in a way every tool sees (Qt's own wait is not).
  connect(
      m_thread, &QThread::finished, m_thread,
      [onThread = m_onThread, gone = m_gone] {
        delete onThread;
        gone->set_value();
      },
      Qt::DirectConnection);
  // Connected by name: the calls then go through the meta-object alone,
  // with no functor object that one thread calls and the other frees.
  connect(m_onThread, SIGNAL(Changed()), this, SIGNAL(Changed()));
  connect(this, SIGNAL(FollowRequested(QString)), m_onThread, SLOT(Follow(QString)));
  connect(this, SIGNAL(RenewRequested(QString)), m_onThread, SLOT(Renew(QString)));
  m_thread->start();
}

DirectoryWatcher::~DirectoryWatcher() {
  m_thread->quit();
  m_gone->get_future().wait();
  m_thread->wait();
}

void DirectoryWatcher::Follow(const QString& path) {
  m_path = path;
  emit FollowRequested(path, QPrivateSignal());
}

void DirectoryWatcher::Renew() {
  if (m_path.isEmpty()) return;
  emit RenewRequested(m_path, QPrivateSignal());
}

}  // namespace panes

#include "directory_watcher.moc"
