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
#include <numeric>

#include "engine/file_names.h"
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
  return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

int ShellListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

namespace {

const QMimeDatabase& MimeDatabase() {
  static const QMimeDatabase db;
  return db;
}

void ResolveMime(const ListEntry& entry) {
  if (!entry.mimeName.isNull()) return;
  const QMimeType mime =
      MimeDatabase().mimeTypeForFile(entry.display, QMimeDatabase::MatchExtension);
  entry.mimeName = mime.name();
}

QIcon IconFor(const ListEntry& entry) {
  static QHash<QString, QIcon> cache;
  ResolveMime(entry);
  const bool encrypted = ::HasEncryptedExtension(ByteView(entry.name));
  const QString key = encrypted ? QStringLiteral("#encrypted") : entry.mimeName;
  auto it = cache.constFind(key);
  if (it != cache.constEnd()) return *it;
  QIcon icon;
  if (encrypted) {
    icon = res::EncryptedFileIcon();
  } else {
    const QMimeType mime = MimeDatabase().mimeTypeForName(entry.mimeName);
    icon = QIcon::fromTheme(mime.iconName());
    if (icon.isNull()) icon = QIcon::fromTheme(mime.genericIconName());
    if (icon.isNull() && qApp) icon = qApp->style()->standardIcon(QStyle::SP_FileIcon);
  }
  cache.insert(key, icon);
  return icon;
}

}  // namespace

QString ShellListModel::TypeText(const ListEntry& entry) {
  if (!entry.typeText.isNull()) return entry.typeText;
  static QHash<QString, QString> comments;
  ResolveMime(entry);
  QString text;
  const bool unknown = entry.mimeName == QLatin1String("application/octet-stream");
  if (::HasEncryptedExtension(ByteView(entry.name)) && unknown) {
    text = res::DocumentField(6);  // the file type name of encrypted files
  } else if (unknown) {
    // As file managers name a type nobody registered: by its extension.
    const QByteArray extension = ShellListView::GetPathExtension(entry.name).mid(1);
    text = extension.isEmpty()
               ? res::LoadString(res::IDS_UNKNOWN_TYPE_NO_EXTENSION)
               : res::Format(res::text::kUnknownType, QString::fromUtf8(extension).toUpper());
  } else {
    auto it = comments.constFind(entry.mimeName);
    if (it == comments.constEnd())
      it =
          comments.insert(entry.mimeName, MimeDatabase().mimeTypeForName(entry.mimeName).comment());
    text = *it;
  }
  entry.typeText = text;
  return text;
}

QVariant ShellListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= static_cast<int>(m_entries.size())) return {};
  const ListEntry& entry = m_entries[static_cast<std::size_t>(index.row())];
  switch (role) {
    case Qt::DisplayRole:
      switch (index.column()) {
        case kColName:
          return entry.display;
        case kColSize:
          if (entry.sizeText.isNull()) entry.sizeText = FormatKBSize(entry.size);
          return entry.sizeText;
        case kColType:
          return TypeText(entry);
        case kColModified:
          if (entry.modifiedText.isNull())
            entry.modifiedText = ModifiedTexts(entry.modifiedMs).front();
          return entry.modifiedText;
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

void ShellListModel::SetEntries(std::vector<ListEntry> entries) {
  beginResetModel();
  m_entries = std::move(entries);
  endResetModel();
}

void ShellListModel::Clear() { SetEntries({}); }

bool ShellListModel::IsSortedColumn(int column) const {
  return std::any_of(m_sortKeys.begin(), m_sortKeys.end(),
                     [column](const SortKey& k) { return k.column == column; });
}

void ShellListModel::SetMarkSortedColumn(bool mark) {
  if (mark == m_bMarkSortedColumn) return;
  m_bMarkSortedColumn = mark;
  if (!m_entries.empty())
    emit dataChanged(index(0, 0), index(rowCount() - 1, kColumnCount - 1), {Qt::BackgroundRole});
}

int ShellListModel::Compare(const ListEntry& a, const ListEntry& b) const {
  for (const SortKey& key : m_sortKeys) {
    int c = 0;
    switch (key.column) {
      case kColName:
        c = CompareNames(a.display, b.display);
        break;
      case kColSize:
        c = a.size < b.size ? -1 : (a.size > b.size ? 1 : 0);
        break;
      case kColType:
        c = TypeText(a).compare(TypeText(b), Qt::CaseInsensitive);
        break;
      case kColModified:
        c = a.modifiedMs < b.modifiedMs ? -1 : (a.modifiedMs > b.modifiedMs ? 1 : 0);
        break;
    }
    if (c != 0) return key.ascending ? c : -c;
  }
  return 0;
}

void ShellListModel::SortBy(const QList<SortKey>& keys) {
  m_sortKeys = keys;
  if (m_entries.size() > 1) {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> order(m_entries.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [this](int x, int y) {
      return Compare(m_entries[static_cast<std::size_t>(x)],
                     m_entries[static_cast<std::size_t>(y)]) < 0;
    });
    std::vector<int> newRowOf(order.size());
    std::vector<ListEntry> sorted;
    sorted.reserve(m_entries.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
      newRowOf[static_cast<std::size_t>(order[i])] = static_cast<int>(i);
      sorted.push_back(std::move(m_entries[static_cast<std::size_t>(order[i])]));
    }
    m_entries = std::move(sorted);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& idx : before)
      after.push_back(index(newRowOf[static_cast<std::size_t>(idx.row())], idx.column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
  }
  if (m_bMarkSortedColumn && !m_entries.empty())
    emit dataChanged(index(0, 0), index(rowCount() - 1, kColumnCount - 1), {Qt::BackgroundRole});
}

}  // namespace panes
