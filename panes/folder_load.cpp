// SPDX-License-Identifier: GPL-3.0-or-later
#include "panes/folder_load.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <atomic>
#include <mutex>
#include <string>
#include <utility>

#include "panes/background_work.h"
#include "platform/folders.h"
#include "platform/new_file.h"

namespace panes {

quint64 EntryPrint(const ListEntry& entry) {
  // Mixed so that a sum over many entries still tells sets apart.
  quint64 h = qHash(entry.name, 0x9e3779b97f4a7c15ULL);
  h ^= static_cast<quint64>(entry.size) * 0xff51afd7ed558ccdULL;
  h ^= static_cast<quint64>(entry.modifiedMs) * 0xc4ceb9fe1a85ec53ULL;
  h ^= h >> 29;
  return h * 0x94d049bb133111ebULL;
}

std::vector<ListEntry> AdmitEntries(const std::vector<FolderEntry>& entries, Admission admit) {
  std::vector<ListEntry> admitted;
  for (const FolderEntry& e : entries) {
    if (admit(e)) admitted.push_back(ListedFields(e));
  }
  return admitted;
}

// Shared with the reading thread. The receiver is only ever reached while
// the mutex is held and the load has not been cancelled.
struct FolderLoad::State {
  std::mutex mutex;
  QObject* receiver = nullptr;
  std::atomic<bool> cancelled{false};
  Sink sink;
  std::vector<Admission> admissions;
  std::vector<QList<SortKey>> keys;
  std::vector<std::vector<ListEntry>> all;  // every entry read, while it may be needed
  ListFilter filter;
  std::unique_ptr<platform::FolderCursor> cursor;
  std::string path;
  std::vector<std::string> parts;  // unfinished parts met in the folder
};

namespace {

// Reads from the cursor until it ends, max entries have been looked at or
// the clock passes ms; the entries go to each admission's batch.
// The names of unfinished parts met on the way go to parts.
void ReadPart(platform::FolderCursor& cursor, const ListFilter& filter,
              const std::vector<Admission>& admissions, int maxEntries, qint64 ms,
              std::vector<std::vector<ListEntry>>* batches, std::vector<std::string>* parts,
              const std::atomic<bool>* cancelled) {
  batches->assign(admissions.size(), {});
  QElapsedTimer clock;
  clock.start();
  const auto want = [&filter, parts](const char* name, std::optional<EntryKind> kind) {
    if (name[0] == '.' && platform::IsHiddenPartName(name)) parts->emplace_back(name);
    return MayList(filter, name, kind);
  };
  const auto visit = [&](const platform::FolderEntryInfo& info) {
    const FolderEntry entry = MakeEntry(info);
    for (std::size_t i = 0; i < admissions.size(); ++i) {
      if (admissions[i](entry)) (*batches)[i].push_back(ListedFields(entry));
    }
  };
  constexpr std::size_t kStep = 256;
  int looked = 0;
  while (looked < maxEntries && clock.elapsed() < ms) {
    if (cancelled && cancelled->load(std::memory_order_relaxed)) return;
    if (!cursor.Read(kStep, want, visit)) return;
    looked += static_cast<int>(kStep);
  }
}

}  // namespace

namespace {

void KeepCopies(std::vector<std::vector<ListEntry>>* all,
                const std::vector<std::vector<ListEntry>>& batches) {
  for (std::size_t i = 0; i < batches.size(); ++i)
    (*all)[i].insert((*all)[i].end(), batches[i].begin(), batches[i].end());
}

// What a killed Lockwren left in the folder goes; a part that a running
// one (this window's own operations among them) holds locked stays. Never
// on the window thread: each part is opened and locked to find out.
void RemoveAbandoned(const std::string& path, const std::vector<std::string>& parts) {
  if (!parts.empty()) platform::RemoveAbandonedParts(path, parts);
}

std::size_t CountOf(const std::vector<std::vector<ListEntry>>& batches) {
  std::size_t count = 0;
  for (const auto& batch : batches) count += batch.size();
  return count;
}

}  // namespace

std::shared_ptr<FolderLoad> FolderLoad::Start(const QByteArray& path, const ListFilter& filter,
                                              std::vector<Admission> admissions,
                                              std::vector<QList<SortKey>> keys, QObject* receiver,
                                              Sink sink) {
  std::shared_ptr<FolderLoad> load(new FolderLoad);
  auto state = std::make_shared<State>();
  state->receiver = receiver;
  state->sink = std::move(sink);
  state->admissions = std::move(admissions);
  state->keys = std::move(keys);
  state->keys.resize(state->admissions.size());
  state->filter = filter;
  state->cursor = std::make_unique<platform::FolderCursor>(path.constData());
  state->path = path.toStdString();
  load->m_state = state;

  Delivery first;
  ReadPart(*state->cursor, filter, state->admissions, kFirstPartEntries, kFirstPartMs,
           &first.batches, &state->parts, nullptr);
  first.seen = static_cast<std::int64_t>(CountOf(first.batches));
  if (state->cursor->AtEnd()) {
    first.done = true;
    first.error = state->cursor->error().value();
    state->cursor.reset();
    if (!state->parts.empty())
      RunInBackground(
          [path = state->path, parts = std::move(state->parts)] { RemoveAbandoned(path, parts); });
    state->sink(first);
    return load;
  }
  state->all.assign(state->admissions.size(), {});
  KeepCopies(&state->all, first.batches);
  state->sink(first);

  // The rest on another thread. It owns the cursor from here on.
  RunInBackground([state] {
    // Closing a folder of a million entries takes the kernel a while: it is
    // done here, however the reading ends, and never where the last
    // reference to the state happens to go (often the window thread).
    struct CloseCursor {
      State& state;
      ~CloseCursor() { state.cursor.reset(); }
    } closeCursor{*state};
    std::size_t seen = CountOf(state->all);
    bool gathering = false;  // entries are no longer handed on batch by batch
    for (;;) {
      auto delivery = std::make_shared<Delivery>();
      ReadPart(*state->cursor, state->filter, state->admissions, 1 << 30, kBatchMs,
               &delivery->batches, &state->parts, &state->cancelled);
      if (state->cancelled) return;
      if (state->cursor->AtEnd()) RemoveAbandoned(state->path, std::exchange(state->parts, {}));
      seen += CountOf(delivery->batches);
      delivery->seen = static_cast<std::int64_t>(seen);
      delivery->done = state->cursor->AtEnd();
      delivery->error = state->cursor->error().value();
      KeepCopies(&state->all, delivery->batches);
      gathering = gathering || seen >= static_cast<std::size_t>(kBatchedEntries);
      if (gathering) {
        for (auto& batch : delivery->batches) batch.clear();
        if (delivery->done && delivery->error == 0) {
          // Everything at once, each list's entries in its order.
          delivery->whole = true;
          delivery->batches = std::move(state->all);
          for (std::size_t i = 0; i < delivery->batches.size(); ++i) {
            SortEntries(&delivery->batches[i], state->keys[i]);
            quint64 print = 0;
            for (const ListEntry& entry : delivery->batches[i]) print += EntryPrint(entry);
            delivery->prints.push_back(print);
          }
        }
      }
      if (delivery->done) state->all = {};
      std::lock_guard lock(state->mutex);
      if (state->cancelled || !state->receiver) return;
      QMetaObject::invokeMethod(
          state->receiver,
          [state, delivery] {
            // Cancelled after this was posted: it goes nowhere.
            if (state->cancelled) return;
            state->sink(*delivery);
          },
          Qt::QueuedConnection);
      if (delivery->done) return;
    }
  });
  return load;
}

void FolderLoad::Cancel() {
  if (!m_state) return;
  std::lock_guard lock(m_state->mutex);
  m_state->cancelled = true;
  m_state->receiver = nullptr;
}

FolderLoad::~FolderLoad() { Cancel(); }

}  // namespace panes
