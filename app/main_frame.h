// SPDX-License-Identifier: GPL-3.0-or-later
// The application's main window: ribbon, caption bar, navigation bar with
// the folder tree, the two file views in two equal rows, and the status bar
// with its clock. It routes every command by number: to itself first, then
// to the active view, then to the application.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QMainWindow>
#include <QSplitter>
#include <optional>

#include "app/command_line.h"
#include "panes/command_target.h"
#include "panes/files_view.h"
#include "panes/pane_services.h"
#include "panes/shell_list_view.h"

class QAction;
class QTimer;

namespace panes {
class CShellTreeCtrl;
}

namespace app {

class CaptionBar;
class HandOverQueue;
class COutlookBar;
class CStatusBar;
class Ribbon;
class CMainFrame;

// The client area: two rows that are evened out whenever it is resized.
class SplitterWnd : public QSplitter {
  Q_OBJECT
 public:
  SplitterWnd(CMainFrame* frame, QWidget* parent);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  CMainFrame* m_pFrame;
};

class CMainFrame : public QMainWindow, public panes::CommandTarget {
  Q_OBJECT
 public:
  // commandLine: the path given to the program, if any. application: where
  // commands go that neither the frame nor the active view handles.
  // services: what the views and lists hand their operations and failures
  // to; not owned, and may be filled in after the frame is made.
  explicit CMainFrame(const QByteArray& commandLine = {},
                      panes::CommandTarget* application = nullptr,
                      panes::PaneServices* services = nullptr, QWidget* parent = nullptr);
  ~CMainFrame() override;

  // Command routing.
  QAction* ActionOf(int id) const { return m_actions.value(id); }
  QList<int> Commands() const { return m_actions.keys(); }
  panes::CmdUI QueryCommand(int id);
  bool ExecuteCommand(int id);
  void UpdateCommandUI();
  bool OnCmdMsg(int id, panes::CmdUI* pUI) override;

  Ribbon* GetRibbon() const { return m_ribbon; }
  CaptionBar* GetCaptionBar() const { return m_captionBar; }
  COutlookBar* GetNavigationBar() const { return m_navigationBar; }
  CStatusBar* GetStatusBar() const { return m_statusBar; }
  panes::CShellTreeCtrl* GetFolderTree() const { return m_folderTree; }
  SplitterWnd* GetSplitter() const { return m_splitter; }
  panes::CFilesView* FilesView() const { return m_filesView; }
  panes::CEncryptedFilesView* EncryptedFilesView() const { return m_encryptedView; }
  panes::CShellListCtrlFiles* FilesList() const { return m_filesView->Files(); }
  panes::CShellListCtrlEncryptedFiles* EncryptedList() const {
    return m_encryptedView->EncryptedFiles();
  }

  // The view of the row the user last worked in.
  panes::FileView* ActiveView() const;
  int ActivePaneRow() const { return m_nActiveRow; }
  void SetActivePane(int row);

  // Selects in the tree the folder that holds the file a path names.
  bool SelectFolderOfPath(const QByteArray& text);
  // Selects the stored startup folder, else the home folder.
  void SelectInitialFolder();

  // Files handed over from outside: by a later start, by the command line
  // or by a drop. The window, or the dialog open in front of it, comes to
  // the front at once. When no operation runs and no dialog is open (else
  // as soon as that is over) the first file's folder is shown (a folder
  // given first is shown itself) with the given files of that folder
  // selected in their lists; an operation then starts on them as its
  // command would, asking the user first. A navigation replaces earlier
  // ones still waiting; operations wait their turn.
  void OnHandOver(const HandOver& handOver);
  // Delivers the hand-over that waits longest, if nothing holds it back.
  void DeliverPendingHandOver();
  bool HasPendingHandOver() const;
  // The operations a drop at this point of the window can start: the one
  // whose ribbon button is there, those of a folded group there, else none.
  std::vector<HandOverOperation> DropOperationsAt(const QPoint& pos) const;
  // Asks which of the operations of a folded group dropped files go to, in
  // a menu at the point of the drop; kShow when the user picks none.
  HandOverOperation ChooseDropOperation(const std::vector<HandOverOperation>& operations,
                                        const QPoint& pos);
  // Called when an operation has ended: a close that waited for it goes ahead.
  void OnOperationEnded();
  // Restores the window if it is minimised and brings it, or the dialog
  // open in front of it, to the front.
  void BringToFront();

  void ApplyLayout(panes::Layout layout);
  int LayoutImage() const { return m_nLayoutImage; }

  // Gives both rows half of the client area again.
  void OnSize();
  bool IsSplitterReady() const { return m_bSplitterReady; }

  // The wipe mode: the number of overwrite passes a wipe makes. Setting it
  // also stores it.
  int WipingPasses() const { return m_nWipingPasses; }
  void SetWipingPasses(int passes);

  // True while an operation runs.
  bool OperationRunning() const;

  // The narrowest the window gets: the ribbon with every group collapsed,
  // or what the bars and lists need, whichever is wider.
  void UpdateMinimumSize();

  // A text shown across the status bar in place of its panes; empty: none.
  void SetInformation(const QString& text);

  void UpdateClock();
  bool IsClockRunning() const;

  // The window's placement as saved when it last closed. Returns whether
  // the window was maximised then.
  bool RestorePlacement();
  void SavePlacement() const;

 signals:
  // A hand-over has been delivered: its folder shown (empty when none of
  // its paths was there any more) and its files selected.
  void HandOverShown(const app::HandOver& handOver, const QByteArray& folder);
  // A handed-over operation is about to be started (its dialogs follow).
  void HandedOverOperationStarting(app::HandOverOperation operation);

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;
  QMenu* createPopupMenu() override { return nullptr; }

 private:
  void CreateActions();
  void OnCreateClient();
  bool CreateNavigationBar();
  bool CreateFilesCaptionBar();
  void ApplyCommandUI(int id, const panes::CmdUI& ui);
  // Shows a hand-over's folder and selects its files; false when none of
  // its paths is there any more.
  bool ShowHandOver(const HandOver& handOver);
  void StartHandedOverOperation(HandOverOperation operation);
  // The tree shows the folder the lists show, whatever changed it.
  void KeepTreeWithLists();
  // The information pane says when the folder shown cannot be read.
  enum class FolderStateUpdate { kAlways, kIfChanged };
  void ShowFolderState(FolderStateUpdate update = FolderStateUpdate::kAlways);

  SplitterWnd* m_splitter = nullptr;
  Ribbon* m_ribbon = nullptr;
  CStatusBar* m_statusBar = nullptr;
  COutlookBar* m_navigationBar = nullptr;
  panes::CShellTreeCtrl* m_folderTree = nullptr;
  CaptionBar* m_captionBar = nullptr;
  bool m_bSplitterReady = false;
  quint32 m_dwRibbonHideFlags = 0;

  panes::CFilesView* m_filesView = nullptr;
  panes::CEncryptedFilesView* m_encryptedView = nullptr;
  panes::CommandTarget* m_pApplication;
  panes::PaneServices* m_pServices;
  int m_nWipingPasses = 3;
  QHash<int, QAction*> m_actions;
  QTimer* m_clock = nullptr;
  HandOverQueue* m_handOvers = nullptr;  // files handed over, not yet shown
  // The folder the lists were read for while the window was made: the
  // start's own files, shown at once, need not read it again.
  QByteArray m_justListedFolder;
  int m_nActiveRow = 0;
  bool m_bCloseWhenIdle = false;
  int m_nLayoutImage = 4;
  bool m_bUpdating = false;
  bool m_bCreated = false;
  QString m_folderState;  // what ShowFolderState last put in the information pane
};

}  // namespace app
