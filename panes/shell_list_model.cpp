// SPDX-License-Identifier: GPL-3.0-or-later
#include "panes/shell_list_model.h"

#include <QApplication>
#include <QBrush>
#include <QDateTime>
#include <QHash>
#include <QIcon>
#include <QLocale>
#include <QMimeData>
#include <QMimeDatabase>
#include <QPalette>
#include <QRegularExpression>
#include <QStyle>
#include <algorithm>
#include <mutex>
#include <numeric>

#include "engine/file_names.h"
#include "panes/background_work.h"
#include "panes/palette_colors.h"
#include "panes/path_bytes.h"
#include "panes/shell_list_view.h"
#include "panes/uri_list.h"
#include "resources/strings.h"
#include "resources/text_format.h"
#include "resources/ui_tables.h"

namespace panes {

QString FormatKBSize(std::int64_t bytes) {
  if (bytes < 0) bytes = 0;
  const std::int64_t kb = bytes / 1024 + (bytes % 1024 != 0 ? 1 : 0);
  QLocale locale;
  locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
  return locale.toString(static_cast<qlonglong>(kb)) + QStringLiteral(" KB");
}

QString FormatHumanSize(std::int64_t bytes) {
  if (bytes < 0) bytes = 0;
  const QLocale locale;
  if (bytes < 1024)
    return res::LoadString(bytes == 1 ? res::IDS_SIZE_ONE_BYTE : res::IDS_SIZE_BYTES)
        .arg(locale.toString(static_cast<qlonglong>(bytes)));
  static const unsigned units[] = {res::IDS_SIZE_KB, res::IDS_SIZE_MB, res::IDS_SIZE_GB,
                                   res::IDS_SIZE_TB};
  double value = static_cast<double>(bytes) / 1024.0;
  std::size_t unit = 0;
  // 1023.5 KB would show as "1,024 KB": a value that rounds to 1024 goes up.
  while (value >= 999.5 && unit + 1 < std::size(units)) {
    value /= 1024.0;
    ++unit;
  }
  const int decimals = value < 9.95 ? 1 : 0;
  return res::LoadString(units[unit]).arg(locale.toString(value, 'f', decimals));
}

QString DisplayName(const QByteArray& name) {
  QString text = QString::fromUtf8(name);
  bool plain = true;
  for (QChar c : text)
    if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
      plain = false;
      break;
    }
  if (plain) return text;
  QString shown;
  shown.reserve(text.size() + 8);
  for (QChar c : text) {
    switch (c.unicode()) {
      case '\n':
        shown += QStringLiteral("\\n");
        break;
      case '\t':
        shown += QStringLiteral("\\t");
        break;
      case '\r':
        shown += QStringLiteral("\\r");
        break;
      default:
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
          shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
          shown += c;
    }
  }
  return shown;
}

int CompareNames(const QString& a, const QString& b) {
  const QChar* p = a.constData();
  const QChar* pe = p + a.size();
  const QChar* q = b.constData();
  const QChar* qe = q + b.size();
  while (p != pe && q != qe) {
    if (p->isDigit() && q->isDigit()) {
      const QChar* ps = p;
      const QChar* qs = q;
      while (ps != pe && *ps == QLatin1Char('0')) ++ps;
      while (qs != qe && *qs == QLatin1Char('0')) ++qs;
      const QChar* pd = ps;
      const QChar* qd = qs;
      while (pd != pe && pd->isDigit()) ++pd;
      while (qd != qe && qd->isDigit()) ++qd;
      if (pd - ps != qd - qs) return (pd - ps) < (qd - qs) ? -1 : 1;
      for (; ps != pd; ++ps, ++qs)
        if (ps->digitValue() != qs->digitValue())
          return ps->digitValue() < qs->digitValue() ? -1 : 1;
      p = pd;
      q = qd;
      continue;
    }
    const char16_t c = p->toCaseFolded().unicode();
    const char16_t d = q->toCaseFolded().unicode();
    if (c != d) return c < d ? -1 : 1;
    ++p;
    ++q;
  }
  if (p != pe) return 1;
  if (q != qe) return -1;
  return a.compare(b);
}

QStringList ModifiedTexts(std::int64_t modifiedMs) {
  const QLocale locale;
  const QDateTime when = QDateTime::fromMSecsSinceEpoch(modifiedMs);
  QString minutes = locale.timeFormat(QLocale::ShortFormat);
  minutes.remove(QRegularExpression(QStringLiteral("[:.]?s+|\\s*\\(?t+\\)?")));
  return {locale.toString(when, QLocale::ShortFormat),
          locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
              locale.toString(when.time(), minutes.trimmed()),
          when.toString(QStringLiteral("yyyy-MM-dd HH:mm"))};
}

ShellListModel::ShellListModel(QObject* parent) : QAbstractTableModel(parent) {}

int ShellListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_entries->size());
}

std::vector<ListEntry>& ShellListModel::Own() {
  if (m_entries.use_count() > 1) m_entries = std::make_shared<std::vector<ListEntry>>(*m_entries);
  return *m_entries;
}

namespace {

// Freeing a million entries takes a while: done where the window does not wait.
void DisposeLater(std::shared_ptr<std::vector<ListEntry>> entries) {
  if (!entries || entries->size() < 10000) return;
  RunInBackground([entries = std::move(entries)]() mutable { entries.reset(); });
}

}  // namespace

int ShellListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

namespace {

const QMimeDatabase& MimeDatabase() {
  static const QMimeDatabase db;
  return db;
}

// The file types met so far, each with its text and icon: a list of a
// million files holds one small number per entry instead of texts.
struct TypeInfo {
  QString mimeName;
  QString text;
  QIcon icon;
  bool iconMade = false;
};

std::vector<TypeInfo>& Types() {
  static std::vector<TypeInfo> types;
  return types;
}

const TypeInfo& TypeOf(const ListEntry& entry) {
  std::vector<TypeInfo>& types = Types();
  if (entry.typeSlot < 0) {
    static QHash<QString, int> slotOfText;
    QString mimeName;
    const QString text = ShellListModel::TypeTextOf(entry.name, entry.display, &mimeName);
    // Encrypted files draw their own icon whatever their type's name.
    const QString key =
        (::HasEncryptedExtension(ByteView(entry.name)) ? QStringLiteral("#e") : QString()) +
        mimeName + QLatin1Char('\n') + text;
    auto it = slotOfText.constFind(key);
    if (it == slotOfText.constEnd()) {
      types.push_back(TypeInfo{mimeName, text, {}, false});
      it = slotOfText.insert(key, static_cast<int>(types.size() - 1));
    }
    entry.typeSlot = *it;
  }
  return types[static_cast<std::size_t>(entry.typeSlot)];
}

QIcon IconFor(const ListEntry& entry) {
  const TypeInfo& known = TypeOf(entry);
  TypeInfo& type = Types()[static_cast<std::size_t>(entry.typeSlot)];
  if (known.iconMade) return known.icon;
  QIcon icon;
  if (::HasEncryptedExtension(ByteView(entry.name))) {
    icon = res::EncryptedFileIcon();
  } else {
    const QMimeType mime = MimeDatabase().mimeTypeForName(type.mimeName);
    icon = QIcon::fromTheme(mime.iconName());
    if (icon.isNull()) icon = QIcon::fromTheme(mime.genericIconName());
    if (icon.isNull() && qApp) icon = qApp->style()->standardIcon(QStyle::SP_FileIcon);
  }
  type.icon = icon;
  type.iconMade = true;
  return icon;
}

}  // namespace

QString ShellListModel::TypeTextOf(const QByteArray& name, const QString& display,
                                   QString* mimeName) {
  const QMimeType mime = MimeDatabase().mimeTypeForFile(display, QMimeDatabase::MatchExtension);
  *mimeName = mime.name();
  const bool unknown = *mimeName == QLatin1String("application/octet-stream");
  if (::HasEncryptedExtension(ByteView(name)) && unknown)
    return res::DocumentField(6);  // the file type name of encrypted files
  if (unknown) {
    // As file managers name a type nobody registered: by its extension.
    const QByteArray extension = ShellListView::GetPathExtension(name).mid(1);
    return extension.isEmpty()
               ? res::LoadString(res::IDS_UNKNOWN_TYPE_NO_EXTENSION)
               : res::Format(res::text::kUnknownType, QString::fromUtf8(extension).toUpper());
  }
  return mime.comment();
}

QString ShellListModel::TypeText(const ListEntry& entry) { return TypeOf(entry).text; }

QVariant ShellListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const ListEntry& entry = Entry(index.row());
  switch (role) {
    case Qt::DisplayRole:
      switch (index.column()) {
        case kColName:
          return entry.display;
        case kColSize:
          return FormatHumanSize(entry.size);
        case kColType:
          return TypeText(entry);
        case kColModified:
          return ModifiedTexts(entry.modifiedMs).front();
      }
      return {};
    case Qt::DecorationRole:
      if (index.column() == kColName) return IconFor(entry);
      return {};
    case Qt::TextAlignmentRole:
      if (index.column() == kColSize) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
      return {};
    case Qt::BackgroundRole:
      if (m_bMarkSortedColumn && IsSortedColumn(index.column()))
        return QBrush(SortedColumnTint(qApp ? qApp->palette() : QPalette()));
      return {};
    case Qt::ToolTipRole:
      if (index.column() == kColName) return entry.display;
      // The exact size beside the rounded one.
      if (index.column() == kColSize)
        return res::LoadString(res::IDS_SIZE_BYTES)
            .arg(QLocale().toString(static_cast<qlonglong>(entry.size)));
      return {};
    case kShorterTextsRole:
      if (index.column() == kColModified) return ModifiedTexts(entry.modifiedMs).mid(1);
      return {};
    default:
      return {};
  }
}

QVariant ShellListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  if (role == Qt::DisplayRole) {
    static const unsigned ids[] = {res::IDS_COLUMN_NAME, res::IDS_COLUMN_SIZE, res::IDS_COLUMN_TYPE,
                                   res::IDS_COLUMN_MODIFIED};
    if (section >= 0 && section < kColumnCount) return res::LoadString(ids[section]);
  }
  if (role == Qt::TextAlignmentRole && section == kColSize)
    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  return {};
}

Qt::ItemFlags ShellListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren |
         Qt::ItemIsDragEnabled;
}

QStringList ShellListModel::mimeTypes() const { return {QString::fromLatin1(kUriListMime)}; }

QMimeData* ShellListModel::mimeData(const QModelIndexList& indexes) const {
  if (m_folder.isEmpty()) return nullptr;
  // One path per entry, however many of its cells were dragged, in list order.
  std::vector<int> rows;
  for (const QModelIndex& index : indexes)
    if (index.isValid() && index.row() < rowCount()) rows.push_back(index.row());
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  if (rows.empty()) return nullptr;
  std::vector<QByteArray> paths;
  paths.reserve(rows.size());
  for (int row : rows) paths.push_back(JoinPath(m_folder, Entry(row).name));
  auto* data = new QMimeData;
  data->setData(QString::fromLatin1(kUriListMime), EncodeUriList(paths));
  return data;
}

Qt::DropActions ShellListModel::supportedDragActions() const { return Qt::CopyAction; }

// What a sorting on another thread reports back to; cut loose when the
// model goes, so that a late result has nobody to report to.
struct ShellListModel::SortGuard {
  std::mutex mutex;
  ShellListModel* owner = nullptr;
};

ShellListModel::~ShellListModel() {
  if (m_sortGuard) {
    std::lock_guard lock(m_sortGuard->mutex);
    m_sortGuard->owner = nullptr;
  }
}

void ShellListModel::SetEntries(std::vector<ListEntry> entries) {
  beginResetModel();
  std::shared_ptr<std::vector<ListEntry>> old = std::move(m_entries);
  m_entries = std::make_shared<std::vector<ListEntry>>(std::move(entries));
  Changed();
  endResetModel();
  DisposeLater(std::move(old));
}

void ShellListModel::AddEntries(std::vector<ListEntry> batch, bool atTop) {
  if (batch.empty()) return;
  const int count = static_cast<int>(batch.size());
  const int first = atTop ? 0 : rowCount();
  beginInsertRows({}, first, first + count - 1);
  std::vector<ListEntry>& entries = Own();
  entries.insert(atTop ? entries.begin() : entries.end(), std::make_move_iterator(batch.begin()),
                 std::make_move_iterator(batch.end()));
  Changed();
  endInsertRows();
}

void ShellListModel::Clear() { SetEntries({}); }

bool ShellListModel::IsSortedColumn(int column) const {
  return std::any_of(m_sortKeys.begin(), m_sortKeys.end(),
                     [column](const SortKey& k) { return k.column == column; });
}

void ShellListModel::SetMarkSortedColumn(bool mark) {
  if (mark == m_bMarkSortedColumn) return;
  m_bMarkSortedColumn = mark;
  if (!m_entries->empty())
    emit dataChanged(index(0, 0), index(rowCount() - 1, kColumnCount - 1), {Qt::BackgroundRole});
}

namespace {

// The order of entries under sort keys, worked out without touching
// anything but the entries given: it may run on any thread.
std::vector<int> SortedOrder(const std::vector<ListEntry>& entries, const QList<SortKey>& keys) {
  std::vector<QString> types;
  if (std::any_of(keys.begin(), keys.end(),
                  [](const SortKey& k) { return k.column == kColType; })) {
    types.reserve(entries.size());
    QString mime;
    for (const ListEntry& e : entries)
      types.push_back(ShellListModel::TypeTextOf(e.name, e.display, &mime));
  }
  auto compare = [&](int x, int y) {
    const ListEntry& a = entries[static_cast<std::size_t>(x)];
    const ListEntry& b = entries[static_cast<std::size_t>(y)];
    for (const SortKey& key : keys) {
      int c = 0;
      switch (key.column) {
        case kColName:
          c = CompareNames(a.display, b.display);
          break;
        case kColSize:
          c = a.size < b.size ? -1 : (a.size > b.size ? 1 : 0);
          break;
        case kColType:
          c = types[static_cast<std::size_t>(x)].compare(types[static_cast<std::size_t>(y)],
                                                         Qt::CaseInsensitive);
          break;
        case kColModified:
          c = a.modifiedMs < b.modifiedMs ? -1 : (a.modifiedMs > b.modifiedMs ? 1 : 0);
          break;
      }
      if (c != 0) return key.ascending ? c < 0 : c > 0;
    }
    return false;
  };
  std::vector<int> order(entries.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), compare);
  return order;
}

}  // namespace

void SortEntries(std::vector<ListEntry>* entries, const QList<SortKey>& keys) {
  if (keys.isEmpty() || entries->size() < 2) return;
  const std::vector<int> order = SortedOrder(*entries, keys);
  std::vector<ListEntry> sorted;
  sorted.reserve(entries->size());
  for (int from : order) sorted.push_back(std::move((*entries)[static_cast<std::size_t>(from)]));
  *entries = std::move(sorted);
}

void ShellListModel::ApplyOrder(const std::vector<int>& order) {
  std::vector<ListEntry> sorted;
  sorted.reserve(m_entries->size());
  std::vector<ListEntry>& entries = Own();
  for (int from : order) sorted.push_back(std::move(entries[static_cast<std::size_t>(from)]));
  PutInOrder(std::move(sorted), order);
}

void ShellListModel::PutInOrder(std::vector<ListEntry> sorted, const std::vector<int>& order) {
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  std::shared_ptr<std::vector<ListEntry>> old = std::move(m_entries);
  m_entries = std::make_shared<std::vector<ListEntry>>(std::move(sorted));
  const QModelIndexList before = persistentIndexList();
  if (!before.isEmpty()) {
    std::vector<int> newRowOf(order.size());
    for (std::size_t i = 0; i < order.size(); ++i)
      newRowOf[static_cast<std::size_t>(order[i])] = static_cast<int>(i);
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& idx : before)
      after.push_back(index(newRowOf[static_cast<std::size_t>(idx.row())], idx.column()));
    changePersistentIndexList(before, after);
  }
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
  DisposeLater(std::move(old));
}

void ShellListModel::SortBy(const QList<SortKey>& keys) {
  m_sortKeys = keys;
  m_sortingGeneration = 0;  // a sorting under way is for other keys
  if (m_entries->size() > 1 && !keys.isEmpty()) {
    if (rowCount() <= kSortInPlaceLimit) {
      ApplyOrder(SortedOrder(*m_entries, keys));
    } else {
      if (!m_sortGuard) {
        m_sortGuard = std::make_shared<SortGuard>();
        m_sortGuard->owner = this;
      }
      // The thread reads the entries as they are; a change to them
      // meanwhile goes to a copy (Own) and drops the sorting's result.
      std::shared_ptr<const std::vector<ListEntry>> snapshot = m_entries;
      const quint64 generation = m_generation;
      m_sortingGeneration = generation;
      std::shared_ptr<SortGuard> guard = m_sortGuard;
      RunInBackground([guard, snapshot, keys, generation]() mutable {
        auto order = std::make_shared<std::vector<int>>(SortedOrder(*snapshot, keys));
        // The entries in their new order are made here too: the window only
        // takes them over.
        auto sorted = std::make_shared<std::vector<ListEntry>>();
        sorted->reserve(order->size());
        // Without the type slot, which the window thread may note meanwhile.
        for (int from : *order)
          sorted->push_back(ListedFields((*snapshot)[static_cast<std::size_t>(from)]));
        snapshot.reset();
        std::lock_guard lock(guard->mutex);
        if (!guard->owner) return;
        ShellListModel* owner = guard->owner;
        QMetaObject::invokeMethod(
            owner,
            [owner, order, sorted, generation] {
              // Dropped when the entries changed or other keys were chosen since.
              if (owner->m_sortingGeneration != generation || owner->m_generation != generation)
                return;
              owner->m_sortingGeneration = 0;
              owner->PutInOrder(std::move(*sorted), *order);
              owner->Changed();
              emit owner->Sorted();
            },
            Qt::QueuedConnection);
      });
      return;
    }
  }
  if (m_bMarkSortedColumn && !m_entries->empty())
    emit dataChanged(index(0, 0), index(rowCount() - 1, kColumnCount - 1), {Qt::BackgroundRole});
}

}  // namespace panes
