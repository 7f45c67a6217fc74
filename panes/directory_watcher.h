// SPDX-License-Identifier: GPL-3.0-or-later
// Tells when the entries of a folder change. The kernel's watch is set and
// taken down on a thread of its own: setting it on a folder of a million
// entries marks every one of them, which on the window thread held the
// window for the better part of a tenth of a second.
#pragma once

#include <QObject>
#include <QString>
#include <future>
#include <memory>

class QThread;

namespace panes {

class DirectoryWatcherOnThread;

class DirectoryWatcher : public QObject {
  Q_OBJECT
 public:
  explicit DirectoryWatcher(QObject* parent = nullptr);
  ~DirectoryWatcher() override;

  // Follows this folder from now on, in place of the one before; an empty
  // path follows none.
  void Follow(const QString& path);
  // A folder that was removed and made again drops out of the watch: this
  // watches the folder followed again if it did.
  void Renew();

 signals:
  // Something in the folder changed (also, now and then, a moment after
  // another folder is followed: a late word of the one before).
  void Changed();
  // To the watch thread, queued: the window thread never touches what
  // lives there once it runs.
  void FollowRequested(const QString& path, QPrivateSignal);
  void RenewRequested(const QString& path, QPrivateSignal);

 private:
  QThread* m_thread;
  DirectoryWatcherOnThread* m_onThread;  // lives on m_thread
  std::shared_ptr<std::promise<void>> m_gone;
  QString m_path;
};

}  // namespace panes
