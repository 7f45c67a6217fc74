// SPDX-License-Identifier: GPL-3.0-or-later
// The ribbon across the top of the main window: the application button with
// its menu, the quick access toolbar, the "Home" tab with its panels and the
// help button. Its elements carry the frame's command actions; key tips show
// when Alt is pressed and released; a double-click on the tab minimises it.
#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

#include "resources/ui_tables.h"

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QMenu;
class QToolButton;

namespace app {

class RibbonPanelArea;

class Ribbon : public QWidget {
  Q_OBJECT
 public:
  using ActionLookup = std::function<QAction*(int id)>;
  Ribbon(const ActionLookup& actionOf, QWidget* parent = nullptr);
  ~Ribbon() override;

  QToolButton* ButtonOf(int id) const { return m_buttons.value(id); }
  QCheckBox* CheckBoxOf(int id) const { return m_checkBoxes.value(id); }
  QMenu* MenuOf(int id) const { return m_menus.value(id); }
  QToolButton* ApplicationButton() const { return m_appButton; }
  QToolButton* CategoryTab() const { return m_homeTab; }
  RibbonPanelArea* PanelArea() const { return m_panelArea; }
  // The captions under the groups.
  QList<QLabel*> PanelCaptions() const { return m_captions; }

  void SetMinimized(bool minimized);
  bool IsMinimized() const;
  // Bit 0 is set while the ribbon is minimised.
  quint32 HideFlags() const { return IsMinimized() ? 1u : 0u; }

  // Key tips: level 0 none, 1 the tab row, 2 the elements of the tab.
  int KeyTipLevel() const { return m_keyTipLevel; }
  QStringList VisibleKeyTips() const;
  void ShowKeyTips(int level);
  void HideKeyTips();
  // A key typed while key tips show. True when it was used.
  bool KeyTipTyped(const QString& text);

 signals:
  void HideFlagsChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  struct KeyTip {
    QString tip;
    QPointer<QWidget> target;
    std::function<void()> run;
    QLabel* badge = nullptr;
  };

  QFrame* BuildPanel(const res::RibbonPanel& panel);
  void ApplyPaletteColors();
  QWidget* BuildElement(const res::RibbonElement& element, QWidget* parent);
  QMenu* BuildMenu(const res::RibbonElement& element);
  void AddKeyTip(int level, const QString& tip, QWidget* target, std::function<void()> run);
  void PlaceBadges();
  void DescribePlainly();

  ActionLookup m_actionOf;
  QToolButton* m_appButton = nullptr;
  QToolButton* m_homeTab = nullptr;
  RibbonPanelArea* m_panelArea = nullptr;
  QList<QLabel*> m_captions;
  QHash<int, QToolButton*> m_buttons;
  QHash<int, QCheckBox*> m_checkBoxes;
  QHash<int, QMenu*> m_menus;
  std::vector<KeyTip> m_keyTips[3];
  int m_keyTipLevel = 0;
  QString m_typed;
  bool m_altArmed = false;
  bool m_bMinimized = false;
};

}  // namespace app
