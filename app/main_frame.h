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
  // Selects the stored startup folder, else "Computer".
  void SelectInitialFolder();

  // A path that a later start handed on. The window, or the dialog open in
  // front of it, comes to the front at once; the path's folder is shown and
  // its entry selected when no operation runs and no dialog is open, else
  // as soon as that is over. Nothing is ever started from it.
  void OnForwardedPath(const QByteArray& path);
  // Shows a path that has been waiting, if nothing holds it back any more.
  void DeliverPendingPath();
  bool HasPendingPath() const { return m_pendingPath.has_value(); }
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
  // A forwarded path has been shown.
  void ForwardedPathShown(const QByteArray& path);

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
  void ShowForwardedPath(const QByteArray& path);
  // The tree shows the folder the lists show, whatever changed it.
  void KeepTreeWithLists();
  // The information pane says when the folder shown cannot be read.
  void ShowFolderState();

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
  std::optional<QByteArray> m_pendingPath;  // forwarded, not yet shown
  QTimer* m_pendingTimer = nullptr;
  int m_nActiveRow = 0;
  bool m_bCloseWhenIdle = false;
  int m_nLayoutImage = 4;
  bool m_bUpdating = false;
  bool m_bCreated = false;
};

}  // namespace app
