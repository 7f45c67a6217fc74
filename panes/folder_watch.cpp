// SPDX-License-Identifier: GPL-3.0-or-later
#include "panes/folder_watch.h"

#include <QFile>
#include <QTimer>
#include <algorithm>
#include <mutex>

#include "panes/background_work.h"
#include "panes/directory_watcher.h"
#include "panes/folder_load.h"

namespace panes {
namespace {

// Following a folder takes at most a share of the time: it is read again no
// sooner than this many times as long as the last reading, and putting its
// result in the list, took.
constexpr qint64 kReadShare = 4;
// Looking again without being told of a change takes a smaller share still.
constexpr qint64 kPollShare = 10;

}  // namespace

// What a reading on another thread reports back to; cut loose when the
// watch goes, so that a late reading has nobody to report to.
struct FolderWatch::Shared {
  std::mutex mutex;
  FolderWatch* owner = nullptr;
  quint64 knownPrint = 0;
  std::size_t knownCount = 0;
  bool known = false;
};

FolderWatch::FolderWatch(QObject* parent)
    : QObject(parent),
      m_watcher(new DirectoryWatcher(this)),
      m_delay(new QTimer(this)),
      m_poll(new QTimer(this)),
      m_shared(std::make_shared<Shared>()) {
  m_shared->owner = this;
  m_delay->setSingleShot(true);
  connect(m_delay, &QTimer::timeout, this, &FolderWatch::StartReading);
  connect(m_watcher, &DirectoryWatcher::Changed, this, &FolderWatch::Changed);
  m_poll->setSingleShot(true);
  m_poll->setTimerType(Qt::CoarseTimer);
  connect(m_poll, &QTimer::timeout, this, &FolderWatch::Changed);
}

FolderWatch::~FolderWatch() {
  std::lock_guard lock(m_shared->mutex);
  m_shared->owner = nullptr;
}

void FolderWatch::Watch(const QByteArray& folder) {
  if (folder == m_folder) return;
  m_folder = folder;
  ++m_generation;  // a reading under way is of the old folder
  {
    std::lock_guard lock(m_shared->mutex);
    m_shared->known = false;
  }
  m_delay->stop();
  m_bChangedWhileReading = false;
  m_lastReadMs = 0;
  m_watcher->Follow(QFile::decodeName(folder));
  SchedulePoll();
}

void FolderWatch::SchedulePoll() {
  if (m_folder.isEmpty() || !m_bEnabled) {
    m_poll->stop();
    return;
  }
  m_poll->start(static_cast<int>(std::max(qint64{kPollMs}, m_lastReadMs * kPollShare)));
}

void FolderWatch::SetKnownEntries(quint64 print, int count) {
  std::lock_guard lock(m_shared->mutex);
  m_shared->knownPrint = print;
  m_shared->knownCount = static_cast<std::size_t>(count);
  m_shared->known = true;
}

void FolderWatch::SetFilter(const ListFilter& filter, Admission admission) {
  m_filter = filter;
  m_admission = admission;
}

void FolderWatch::SetEnabled(bool enabled) {
  m_bEnabled = enabled;
  if (!enabled) m_delay->stop();
  SchedulePoll();
}

void FolderWatch::Poke() { Changed(); }

void FolderWatch::Hold(bool hold) {
  if (hold == m_bHeld) return;
  m_bHeld = hold;
  if (hold) {
    m_bChangedWhileHeld = m_delay->isActive();
    m_delay->stop();
  } else if (m_bChangedWhileHeld) {
    m_bChangedWhileHeld = false;
    Changed();
  }
}

void FolderWatch::Changed() {
  if (!m_bEnabled || m_folder.isEmpty()) return;
  if (m_bHeld) {
    m_bChangedWhileHeld = true;
    return;
  }
  if (m_bReading) {
    m_bChangedWhileReading = true;
    return;
  }
  if (m_delay->isActive()) return;  // gathered into the reading that waits
  m_delay->start(static_cast<int>(
      std::clamp(m_lastReadMs * kReadShare, qint64{kQuietMs}, qint64{kLongestWaitMs})));
}

void FolderWatch::StartReading() {
  if (!m_bEnabled || m_bHeld || m_folder.isEmpty() || !m_admission) return;
  m_bReading = true;
  const quint64 generation = m_generation;
  const QByteArray folder = m_folder;
  const ListFilter filter = m_filter;
  const Admission admission = m_admission;
  std::shared_ptr<Shared> shared = m_shared;
  RunInBackground([shared, generation, folder, filter, admission] {
    QElapsedTimer clock;
    clock.start();
    std::vector<FolderEntry> found;
    const int error = ReadFolder(folder, filter, &found);
    std::vector<ListEntry> entries = AdmitEntries(found, admission);
    found = {};
    quint64 print = 0;
    for (const ListEntry& entry : entries) print += EntryPrint(entry);
    const qint64 took = clock.elapsed();
    std::lock_guard lock(shared->mutex);
    if (!shared->owner) return;
    const bool same = error == 0 && shared->known && shared->knownPrint == print &&
                      shared->knownCount == entries.size();
    if (same) {
      // Nothing changed: the window only learns that the reading is over.
      FolderWatch* owner = shared->owner;
      QMetaObject::invokeMethod(
          owner, [owner, generation, took] { owner->Unchanged(generation, took); },
          Qt::QueuedConnection);
      return;
    }
    FolderWatch* owner = shared->owner;
    // Posted while the lock keeps the owner alive; an owner destroyed before
    // the call arrives takes the call with it.
    QMetaObject::invokeMethod(
        owner,
        [owner, generation, folder, entries = std::move(entries), print, error, took] {
          owner->Finished(generation, folder, entries, print, error, took);
        },
        Qt::QueuedConnection);
  });
}

void FolderWatch::Unchanged(quint64 generation, qint64 tookMs) {
  m_bReading = false;
  m_lastReadMs = tookMs;
  const bool again = m_bChangedWhileReading;
  m_bChangedWhileReading = false;
  if (generation == m_generation) m_watcher->Renew();
  SchedulePoll();
  if (again) Changed();
}

void FolderWatch::Finished(quint64 generation, const QByteArray& folder,
                           const std::vector<ListEntry>& entries, quint64 print, int error,
                           qint64 tookMs) {
  m_bReading = false;
  m_lastReadMs = tookMs;
  const bool again = m_bChangedWhileReading;
  m_bChangedWhileReading = false;
  if (generation == m_generation) {  // else another folder is followed since
    // A folder that is replaced (removed and made again) drops out of the
    // watcher: it is followed afresh.
    m_watcher->Renew();
    // What the list does with the reading counts too: the next reading
    // waits for a multiple of both.
    QElapsedTimer applying;
    applying.start();
    emit FolderRead(folder, entries, print, error);
    m_lastReadMs += applying.elapsed();
  }
  SchedulePoll();
  if (again) Changed();
}

}  // namespace panes
