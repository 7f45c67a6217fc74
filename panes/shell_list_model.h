// SPDX-License-Identifier: GPL-3.0-or-later
// The entries of a file list and how they are shown, sorted and tinted.
#pragma once

#include <QAbstractTableModel>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace panes {

struct ListEntry {
  QByteArray name;  // as the file system stores it
  QString display;  // the name as shown
  std::int64_t size = 0;
  std::int64_t modifiedMs = 0;
  // Texts worked out when first shown, then kept.
  mutable QString sizeText;
  mutable QString typeText;
  mutable QString modifiedText;
  mutable QString mimeName;
};

struct SortKey {
  int column = 0;
  bool ascending = true;
};

// Column numbers.
enum Column { kColName = 0, kColSize = 1, kColType = 2, kColModified = 3, kColumnCount = 4 };

// Shorter forms of a cell's text, longest first, for a column too narrow
// for the whole (a QStringList; only the Modified column has them).
constexpr int kShorterTextsRole = Qt::UserRole + 1;

// The Modified column's text: the locale's short date and time, then shorter
// forms of it that still give the whole date and the time to the minute.
QStringList ModifiedTexts(std::int64_t modifiedMs);

// The size of a file as a file manager shows it: whole kilobytes rounded up,
// thousands grouped by the locale, " KB" after it.
QString FormatKBSize(std::int64_t bytes);

// Compares names the way a user expects to see them ordered: letter case
// ignored, runs of digits by their value. Ties fall back to the bytes.
int CompareNames(const QString& a, const QString& b);

class ShellListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit ShellListModel(QObject* parent = nullptr);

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

  // Replaces every entry.
  void SetEntries(std::vector<ListEntry> entries);
  void Clear();
  const ListEntry& Entry(int row) const { return m_entries[static_cast<std::size_t>(row)]; }

  // Sorts by these keys, the first one first. Selections survive.
  void SortBy(const QList<SortKey>& keys);
  const QList<SortKey>& SortKeys() const { return m_sortKeys; }

  // The tint behind the sorted columns.
  void SetMarkSortedColumn(bool mark);
  bool MarkSortedColumn() const { return m_bMarkSortedColumn; }
  bool IsSortedColumn(int column) const;

  // The description of a file's type, from its name; for a type the system
  // does not know, its extension in capitals and "File" ("DAT File").
  static QString TypeText(const ListEntry& entry);

 private:
  int Compare(const ListEntry& a, const ListEntry& b) const;

  std::vector<ListEntry> m_entries;
  QByteArray m_folder;
  QList<SortKey> m_sortKeys;
  bool m_bMarkSortedColumn = false;
};

}  // namespace panes
