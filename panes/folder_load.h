// SPDX-License-Identifier: GPL-3.0-or-later
// One reading of a folder for the lists that show it. What can be read at
// once is read at once, so a small folder shows in full before the call
// returns; the rest of a large folder is read on another thread and handed
// to the lists in batches, so that the window answers throughout. Each
// list gets only the entries it admits, and an entry no list can show is
// never examined further than its name.
#pragma once

#include <QByteArray>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

#include "panes/folder_reader.h"
#include "panes/shell_list_model.h"

class QObject;

namespace panes {

class FolderLoad {
 public:
  // What reaches the lists, on the window thread: one vector of entries
  // per admission, in the order of the admissions given.
  struct Delivery {
    std::vector<std::vector<ListEntry>> batches;
    // The batches hold each list's every entry, sorted by its keys, with
    // the EntryPrint sums in prints: they replace what the list holds.
    bool whole = false;
    std::vector<quint64> prints;
    bool done = false;  // the last delivery; error is then 0 or an errno value
    int error = 0;
    std::int64_t seen = 0;  // entries read so far, for all lists
  };
  using Sink = std::function<void(Delivery& delivery)>;

  // A list gets its entries batch by batch until they are this many; then
  // the rest are gathered on the other thread and come sorted, all at once,
  // when the folder is read: a batch put into a list of this size costs the
  // window a pass over every row.
  static constexpr int kBatchedEntries = 100000;

  // Starts reading path. The first batch reaches sink before this returns,
  // marked done when it holds the whole folder. The sink is called in
  // receiver's thread and never after receiver is gone or the load is.
  // keys: each list's sort order, for the entries that come all at once.
  static std::shared_ptr<FolderLoad> Start(const QByteArray& path, const ListFilter& filter,
                                           std::vector<Admission> admissions,
                                           std::vector<QList<SortKey>> keys, QObject* receiver,
                                           Sink sink);
  ~FolderLoad();
  FolderLoad(const FolderLoad&) = delete;
  FolderLoad& operator=(const FolderLoad&) = delete;

  // Stops reading; no batch reaches the sink from now on.
  void Cancel();

  // How much a reading does before it hands on what it has: at once
  // (before Start returns), and afterwards on the other thread.
  static constexpr int kFirstPartEntries = 2048;
  static constexpr int kFirstPartMs = 15;
  static constexpr int kBatchMs = 120;

 private:
  struct State;
  FolderLoad() = default;

  std::shared_ptr<State> m_state;
};

// An order-free summary of a list's entries (names, sizes, times): a
// reading that finds the same summary found the same entries.
quint64 EntryPrint(const ListEntry& entry);

// The entries an admission takes, as a list keeps them.
std::vector<ListEntry> AdmitEntries(const std::vector<FolderEntry>& entries, Admission admit);

}  // namespace panes
