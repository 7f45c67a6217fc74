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
#include "panes/shell_list_model.h"

class QTimer;

namespace panes {

class DirectoryWatcher;

class FolderWatch : public QObject {
  Q_OBJECT
 public:
  explicit FolderWatch(QObject* parent = nullptr);
  ~FolderWatch() override;

  // Follows this folder from now on; an empty path follows none. A reading
  // of the folder followed before is dropped.
  void Watch(const QByteArray& folder);
  QByteArray Folder() const { return m_folder; }

  // What the lists take of a reading: it is sorted out on the reading's
  // thread, and entries no list shows are not examined at all.
  void SetFilter(const ListFilter& filter, Admission admission);

  // What the list shows now (EntryPrint sum and count): a reading that
  // finds the same reports no entries, and the window does no work for it.
  void SetKnownEntries(quint64 print, int count);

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

  // A file that grows or is rewritten in place changes nothing the folder
  // itself reports: the folder is also looked at again this often (or,
  // for a folder that takes long to read, a multiple of its reading time).
  static constexpr int kPollMs = 2000;

  // How long the next reading waits after a change, at least.
  static constexpr int kQuietMs = 150;
  // ... and at most, however long readings take.
  static constexpr int kLongestWaitMs = 3000;

 signals:
  // The folder as it is now; error is 0 or an errno value.
  // The entries are those the admission takes, print their EntryPrint sum.
  // Not sent when they are what SetKnownEntries told.
  void FolderRead(const QByteArray& folder, const std::vector<panes::ListEntry>& entries,
                  quint64 print, int error);

 private:
  struct Shared;
  void Changed();
  void SchedulePoll();
  void StartReading();
  void Unchanged(quint64 generation, qint64 tookMs);
  void Finished(quint64 generation, const QByteArray& folder, const std::vector<ListEntry>& entries,
                quint64 print, int error, qint64 tookMs);

  DirectoryWatcher* m_watcher;
  QTimer* m_delay;
  QTimer* m_poll;
  std::shared_ptr<Shared> m_shared;
  QByteArray m_folder;
  ListFilter m_filter;
  Admission m_admission = nullptr;
  quint64 m_generation = 0;
  qint64 m_lastReadMs = 0;
  bool m_bReading = false;
  bool m_bChangedWhileReading = false;
  bool m_bEnabled = true;
  bool m_bHeld = false;
  bool m_bChangedWhileHeld = false;
};

}  // namespace panes
