// SPDX-License-Identifier: GPL-3.0-or-later
// Follows the folder a list shows while other programs change it. Changes
// are gathered: a folder being filled with thousands of files is read again
// at most every so often, each time off the user interface thread, and never
// while the previous reading is still under way.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <memory>
#include <vector>

#include "panes/folder_reader.h"

class QFileSystemWatcher;
class QTimer;

namespace panes {

class FolderWatch : public QObject {
  Q_OBJECT
 public:
  explicit FolderWatch(QObject* parent = nullptr);
  ~FolderWatch() override;

  // Follows this folder from now on; an empty path follows none. A reading
  // of the folder followed before is dropped.
  void Watch(const QByteArray& folder);
  QByteArray Folder() const { return m_folder; }

  // Off: changes are noticed but not read (the lists then change only when
  // they are told to).
  void SetEnabled(bool enabled);
  bool IsEnabled() const { return m_bEnabled; }

  // Reads the folder again soon, as if it had changed.
  void Poke();

  // While held, changes are noted but the folder is not read; letting go
  // reads it if it changed meanwhile. An operation holds the watches of
  // the lists whose folder it fills or empties: it shows the result itself.
  void Hold(bool hold);
  bool IsHeld() const { return m_bHeld; }

  // How long the next reading waits after a change, at least.
  static constexpr int kQuietMs = 150;
  // ... and at most, however long readings take.
  static constexpr int kLongestWaitMs = 3000;

 signals:
  // The folder as it is now; error is 0 or an errno value.
  void FolderRead(const QByteArray& folder, const std::vector<panes::FolderEntry>& entries,
                  int error);

 private:
  struct Shared;
  void Changed();
  void StartReading();
  void Finished(quint64 generation, const QByteArray& folder,
                const std::vector<FolderEntry>& entries, int error, qint64 tookMs);

  QFileSystemWatcher* m_watcher;
  QTimer* m_delay;
  std::shared_ptr<Shared> m_shared;
  QByteArray m_folder;
  quint64 m_generation = 0;
  qint64 m_lastReadMs = 0;
  bool m_bReading = false;
  bool m_bChangedWhileReading = false;
  bool m_bEnabled = true;
  bool m_bHeld = false;
  bool m_bChangedWhileHeld = false;
};

}  // namespace panes
