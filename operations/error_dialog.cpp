#include "operations/error_dialog.h"

#include <QApplication>
#include <QPointer>
#include <QStyle>
#include <QWidget>

#include "operations/task_dialog.h"
#include "operations/texts.h"
#include "operations/ui_bridge.h"
#include "platform/error.h"

namespace operations {

void SetupErrorDialog(TaskDialog& dialog, const FailureReport& report) {
  dialog.SetWindowTitle(res::LoadString(res::AFX_IDS_APP_TITLE));
  dialog.SetMainInstruction(FormatString(res::IDS_ERROR_CODE, platform::CodeNumber(report.code)));
  dialog.SetContent(QString::fromLocal8Bit(report.text));
  dialog.SetExpansionArea(FormatString(res::IDS_FUNCTION_FAILED, report.function.c_str()),
                          res::LoadString(res::IDS_MORE_INFORMATION),
                          res::LoadString(res::IDS_HIDE_INFORMATION));
  dialog.SetMainIcon(dialog.style()->standardIcon(QStyle::SP_MessageBoxCritical));
  dialog.SetCommonButtons(TDCBF_OK_BUTTON);
  dialog.EnableButton(IDOK, true);
}

FailurePresenter ErrorDialogPresenter(QWidget* mainWindow, const UiBridge& bridge) {
  QPointer<QWidget> owner = mainWindow;
  return [owner, &bridge](const FailureReport& report) {
    bridge.Call([&] {
      TaskDialog dialog(owner);
      SetupErrorDialog(dialog, report);
      dialog.setObjectName("ErrorTaskDialog");
      dialog.DoModal(owner);
    });
  };
}

}  // namespace operations
