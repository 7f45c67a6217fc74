// SPDX-License-Identifier: GPL-3.0-or-later
// The row of groups under the ribbon's tab. Each group shows in full while
// the row has room for it; below the width that fits all of them, groups
// collapse, the least used first, into a drop-down button that shows the
// group in a popup, as ribbons do, so that no two buttons are ever drawn over each
// other. The row never needs less room than all groups collapsed.
#pragma once

#include <QWidget>
#include <vector>

class QFrame;
class QToolButton;

namespace app {

class RibbonPanelArea : public QWidget {
  Q_OBJECT
 public:
  explicit RibbonPanelArea(QWidget* parent = nullptr);

  // Adds a group; the area takes it over. icon: shown on its collapsed
  // button. Groups with a lower foldOrder collapse first (equal ones from
  // the right).
  void AddPanel(QFrame* panel, const QString& name, const QIcon& icon, int foldOrder = 0);

  int PanelCount() const { return static_cast<int>(m_panels.size()); }
  bool IsCollapsed(int panel) const;
  QToolButton* CollapsedButton(int panel) const;
  QFrame* Panel(int panel) const;
  // Opens a collapsed group's popup.
  void ShowPopup(int panel);
  QWidget* Popup(int panel) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  void CollapsedChanged();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;

 private:
  struct Slot {
    QFrame* panel = nullptr;
    QToolButton* button = nullptr;  // the group collapsed
    QFrame* popup = nullptr;        // holds the group while it is collapsed
    bool collapsed = false;
    int foldOrder = 0;
  };

  void Arrange();
  void SetCollapsed(Slot& slot, bool collapsed);
  int FullWidth(const Slot& slot) const;
  int CollapsedWidth(const Slot& slot) const;

  std::vector<Slot> m_panels;
  bool m_bArranging = false;
};

}  // namespace app
