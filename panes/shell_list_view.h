// SPDX-License-Identifier: GPL-3.0-or-later
// A file list: the files of one folder that pass the list's admission test,
// shown in one of four layouts, with the selection commands of a file manager.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

#include "panes/details_table.h"
#include "panes/folder_load.h"
#include "panes/folder_reader.h"
#include "panes/operation_launcher.h"
#include "panes/path_bytes.h"
#include "panes/shell_list_model.h"

class QItemSelectionModel;
class QListView;
class QStackedLayout;
class QAbstractItemView;

namespace panes {

class CShellTreeCtrl;
class FolderWatch;
class OperationLauncher;
struct PaneServices;

// The four layouts, numbered as the list styles of the window system.
enum Layout { LVS_ICON = 0, LVS_REPORT = 1, LVS_SMALLICON = 2, LVS_LIST = 3 };

// The list's own message for an errno-style "no current folder".
constexpr int kNoFolder = -1;

class ShellListView : public QWidget {
  Q_OBJECT
 public:
  explicit ShellListView(QWidget* parent = nullptr);
  ~ShellListView() override;

  // Shows a folder. Returns 0 or an errno value. When the folder cannot be
  // opened at all the entries stay and there is no current folder; when it
  // cannot be read the list is empty. On success the linked tree, if any,
  // selects the folder (unless the no-notify flag is set).
  // A large folder is read on another thread: the first entries are in
  // the list when this returns, the rest follow in batches (IsLoading).
  int DisplayFolder(const QByteArray& path);
  // Shows a folder in several lists with one reading of it.
  static int DisplayFolderIn(const std::vector<ShellListView*>& lists, const QByteArray& path);
  // True while a folder shown is still being read.
  bool IsLoading() const { return m_bLoading; }
  // Hidden files (names that begin with a dot) are listed only when asked
  // for; this program's own unfinished files never are. Takes effect with
  // the next reading of the folder.
  void SetShowHidden(bool show);
  bool ShowsHidden() const { return m_filter.showHidden; }
  // Lists the current folder again; empties the list when there is none.
  int Refresh();
  // Shows the parent of the current folder.
  int DisplayParentFolder();

  bool HasFolder() const { return m_bHasFolder; }
  QByteArray CurrentFolder() const { return m_bHasFolder ? m_folder : QByteArray(); }
  // 0 when the folder shown was read; else the errno value that kept it
  // from being read (the list is then empty).
  int ReadError() const { return m_nReadError; }

  // Follows changes that other programs make to the folder (on unless
  // turned off); see FolderWatch.
  FolderWatch* Watch() const { return m_pWatch; }

  // Whether commands act on this list. The other list draws its selection
  // in the quieter colour of an inactive selection.
  void SetActiveSelection(bool active);
  bool IsActiveSelection() const { return m_bActiveSelection; }
  // True at the top of the folder hierarchy (or with no folder), where Up
  // has nowhere to go.
  bool IsDesktop() const;

  // Admission of a folder entry into this list.
  bool IncludeItem(const FolderEntry& entry) const { return GetAdmission()(entry); }
  // The same as a plain function, for the thread that reads the folder.
  virtual Admission GetAdmission() const = 0;
  // The extension of a name: from its last dot to the end, empty when none.
  static QByteArray GetPathExtension(const QByteArray& name);

  // Entries and selection, in list order.
  int GetItemCount() const;
  int GetSelectedCount() const;
  bool IsSelected(int row) const;
  QByteArray GetItemPath(int row) const;
  QString GetItemText(int row, int column) const;
  // The first selected entry after row (from the top when row is -1), or -1.
  int GetNextSelected(int row) const;
  std::vector<int> GetSelectedRows() const;
  std::vector<QByteArray> GetSelectedPaths() const;
  void SetSelected(int row, bool selected);
  // Selects exactly the entries that these paths name (paths of other
  // folders are passed over), focuses and shows the first of them. Returns
  // how many were selected.
  int SelectPaths(const std::vector<QByteArray>& paths);
  void SelectAll();
  void SelectNone();
  void InvertSelection();
  int GetFocusedRow() const;
  void SetFocusedRow(int row);
  void EnsureVisible(int row);
  // The first entry from the top whose name begins with text, case ignored.
  int FindItemPrefix(const QString& text) const;

  // Layout and columns.
  Layout GetLayout() const { return m_layout; }
  void SetLayout(Layout layout);
  void EnableMarkSortedColumn(bool mark, bool redraw = true);
  void EnableMultipleSort(bool enable) { m_bMultipleSort = enable; }
  bool IsMultipleSortEnabled() const { return m_bMultipleSort; }
  // A click on a column header: sorts by it, or adds it to the sort keys
  // when the multiple sort is on and Ctrl is held.
  void HeaderClicked(int column, bool addKey);
  void SetColumnWidth(int column, int width);
  int GetColumnWidth(int column) const;
  int GetHeaderItemCount() const;

  // Link to the folder tree that follows this list's folder.
  CShellTreeCtrl* ShellTree() const;
  void SetShellTree(CShellTreeCtrl* tree);
  void SetNoNotify(bool noNotify) { m_bNoNotify = noNotify; }
  bool NoNotify() const { return m_bNoNotify; }

  // Where operations go and failures are shown; not owned.
  void SetServices(PaneServices* services) { m_pServices = services; }
  PaneServices* Services() const { return m_pServices; }
  OperationLauncher* Launcher() const;

  // The operations on the selection; handed to the operations layer.
  void EncryptSelection();
  void DecryptSelection();
  void HashSelection();
  void WipeSelection(WipeOrigin origin = WipeOrigin::kWindow);

  // Opens the focused entry with its default application (Enter).
  void OpenFocusedEntry();

  // The name assistive technology gives the list, in every layout.
  void SetAccessibleName(const QString& name);

  ShellListModel* Model() const { return m_model; }
  QAbstractItemView* CurrentItemView() const;
  DetailsTable* DetailsView() const { return m_details; }
  QListView* IconView() const { return m_icons; }

 signals:
  void SelectionChanged();
  void FolderDisplayed();
  // The folder shown changed on disk and the entries follow it; also
  // when the reading of a folder has come to its end.
  void EntriesChanged();
  // While a folder is read: how many entries the list holds so far; -1
  // when the reading has ended.
  void LoadProgress(int entries);
  void ContextMenuRequested(const QPoint& globalPos);
  void Activated();  // the list or one of its entries got the focus

 protected:
  virtual void OnDoubleClick() = 0;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void CancelLoad();
  void BeginLoad(const QByteArray& path);
  void ReceiveEntries(FolderLoad::Delivery& delivery, std::size_t share,
                      const QList<SortKey>& keys);
  // The folder as a reading in the background found it.
  void OnFolderRead(const QByteArray& folder, const std::vector<ListEntry>& entries, quint64 print,
                    int error);
  // Puts new entries in place keeping the selection, the focused entry, the
  // sort order and the scroll position.
  // inOrder: the entries are in the list's sort order already.
  void ReplaceKeepingView(std::vector<ListEntry> entries, bool inOrder);
  void ApplySelectionColors();
  void ApplyLayoutToViews();
  void UpdateSortIndicator();
  void SetRangeSelected(int first, int last, bool selected);

  ShellListModel* m_model;
  QItemSelectionModel* m_selection;
  DetailsTable* m_details;
  QListView* m_icons;
  QStackedLayout* m_stack;
  Layout m_layout = LVS_REPORT;
  bool m_bMultipleSort = false;
  bool m_bHasFolder = false;
  bool m_bActiveSelection = true;
  int m_nReadError = 0;
  FolderWatch* m_pWatch;
  std::shared_ptr<FolderLoad> m_pLoad;  // the reading under way
  bool m_bLoading = false;
  quint64 m_print = 0;  // EntryPrint summed over the entries shown
  ListFilter m_filter;
  bool m_bNoNotify = false;
  QByteArray m_folder;
  QPointer<CShellTreeCtrl> m_pShellTree;
  PaneServices* m_pServices = nullptr;
};

}  // namespace panes
