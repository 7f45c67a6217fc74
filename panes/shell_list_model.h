// SPDX-License-Identifier: GPL-3.0-or-later
// The entries of a file list and how they are shown, sorted and tinted.
#pragma once

#include <QAbstractTableModel>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

namespace panes {

// One entry of a list. Kept small: a folder may hold millions of them; the
// texts of the other columns are made for the rows on screen only.
struct ListEntry {
  QByteArray name;  // as the file system stores it
  QString display;  // the name as shown, control characters made visible
  std::int64_t size = 0;
  std::int64_t modifiedMs = 0;
  std::uint64_t inode = 0;
  // The entry's file type in the table of types met so far; worked out when
  // first needed (window thread only).
  mutable int typeSlot = -1;
};

// An entry with what a reading of the folder gives (from a FolderEntry, or a
// ListEntry read on another thread): never the type slot, which only the
// window thread works out.
template <typename Read>
ListEntry ListedFields(const Read& read) {
  return ListEntry{read.name, read.display, read.size, read.modifiedMs, read.inode};
}

// The name as the lists show it: UTF-8 decoded, and control characters
// (a line break in a name, say) written as visible escapes such as "\n".
QString DisplayName(const QByteArray& name);

struct SortKey {
  int column = 0;
  bool ascending = true;
  friend bool operator==(const SortKey&, const SortKey&) = default;
};

// Column numbers.
enum Column { kColName = 0, kColSize = 1, kColType = 2, kColModified = 3, kColumnCount = 4 };

// Shorter forms of a cell's text, longest first, for a column too narrow
// for the whole (a QStringList; only the Modified column has them).
constexpr int kShorterTextsRole = Qt::UserRole + 1;

// The Modified column's text: the locale's short date and time, then shorter
// forms of it that still give the whole date and the time to the minute.
QStringList ModifiedTexts(std::int64_t modifiedMs);

// The size of a file in whole kilobytes rounded up, thousands grouped by
// the locale, " KB" after it.
QString FormatKBSize(std::int64_t bytes);

// The size of a file as file managers show it: bytes below a kilobyte, then
// KB, MB, GB or TB (of 1024) with three figures at most ("512 bytes",
// "1.5 KB", "120 MB").
QString FormatHumanSize(std::int64_t bytes);

// Compares names the way a user expects to see them ordered: letter case
// ignored, runs of digits by their value. Ties fall back to the bytes.
int CompareNames(const QString& a, const QString& b);

// Puts entries in the order of these keys, as a list sorted by them shows
// them. Touches nothing but the entries: safe on any thread.
void SortEntries(std::vector<ListEntry>* entries, const QList<SortKey>& keys);

class ShellListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit ShellListModel(QObject* parent = nullptr);
  ~ShellListModel() override;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // Entries dragged out of the list go as their paths (text/uri-list), to
  // be copied, as file managers hand them on.
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& indexes) const override;
  Qt::DropActions supportedDragActions() const override;

  // The folder the entries are in; their paths are built on it.
  void SetFolder(const QByteArray& folder) { m_folder = folder; }
  const QByteArray& Folder() const { return m_folder; }

  // Replaces every entry. A large list given up is freed on another thread.
  void SetEntries(std::vector<ListEntry> entries);
  void Clear();
  const ListEntry& Entry(int row) const { return (*m_entries)[static_cast<std::size_t>(row)]; }

  // Puts a batch of entries in after the others, or before them all (in
  // the batch's order) when atTop is set.
  void AddEntries(std::vector<ListEntry> batch, bool atTop);

  // Sorts by these keys, the first one first. Selections survive. Up to
  // kSortInPlaceLimit entries are sorted at once; more are sorted on
  // another thread while the window goes on answering, and the rows take
  // their places when that is done (Sorted). A change to the entries
  // meanwhile drops that sorting: sort again after it.
  void SortBy(const QList<SortKey>& keys);
  const QList<SortKey>& SortKeys() const { return m_sortKeys; }
  bool IsSorting() const { return m_sortingGeneration != 0; }
  static constexpr int kSortInPlaceLimit = 20000;

  // The tint behind the sorted columns.
  void SetMarkSortedColumn(bool mark);
  bool MarkSortedColumn() const { return m_bMarkSortedColumn; }
  bool IsSortedColumn(int column) const;

  // The description of a file's type, from its name; for a type the system
  // does not know, its extension in capitals and "File" ("DAT File").
  static QString TypeText(const ListEntry& entry);
  // The same, worked out afresh: safe on any thread. mimeName receives the
  // type's name.
  static QString TypeTextOf(const QByteArray& name, const QString& display, QString* mimeName);

 signals:
  // A sorting on another thread has put the rows in their new order.
  void Sorted();

 private:
  struct SortGuard;
  void ApplyOrder(const std::vector<int>& order);
  // Takes the entries in their new order; order[i] is the row entry i had.
  void PutInOrder(std::vector<ListEntry> sorted, const std::vector<int>& order);
  void Changed() { ++m_generation; }

  // Mine alone except while a sorting on another thread reads it; a change
  // then works on a copy (see Own).
  std::vector<ListEntry>& Own();
  std::shared_ptr<std::vector<ListEntry>> m_entries = std::make_shared<std::vector<ListEntry>>();
  quint64 m_generation = 1;         // counts changes to the entries
  quint64 m_sortingGeneration = 0;  // the entries a sorting under way was given; 0: none
  std::shared_ptr<SortGuard> m_sortGuard;
  QByteArray m_folder;
  QList<SortKey> m_sortKeys;
  bool m_bMarkSortedColumn = false;
};

}  // namespace panes
