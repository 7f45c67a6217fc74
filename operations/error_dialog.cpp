// SPDX-License-Identifier: GPL-3.0-or-later
#include "operations/error_dialog.h"

#include <QApplication>
#include <QPointer>
#include <QStyle>
#include <QWidget>

#include "operations/system_texts.h"
#include "operations/task_dialog.h"
#include "platform/error.h"
#include "resources/text_format.h"

namespace operations {

QString ErrorCodeText(const std::error_code& code) {
  // Status codes keep the hexadecimal form they are documented in; errno
  // values are read in decimal, so "11" is not mistaken for EAGAIN.
  if (platform::IsStatus(code))
    return res::Format(res::text::kErrorCode, platform::CodeNumber(code));
  const std::string name = platform::ErrnoName(code);
  if (name.empty()) return res::Format(res::text::kErrnoCodeUnnamed, code.value());
  return res::Format(res::text::kErrnoCode, code.value(), QString::fromStdString(name));
}

QString ErrorContent(const FailureReport& report) {
  QString text = ShownSystemText(report);
  if (report.code == platform::StatusError(platform::kStatusAuthTagMismatch)) {
    if (!text.isEmpty()) text += QLatin1Char('\n');
    text += res::LoadString(res::IDS_WRONG_PASSWORD_OR_DAMAGED);
  }
  return text;
}

void SetupErrorDialog(TaskDialog& dialog, const FailureReport& report) {
  dialog.SetWindowTitle(res::LoadString(res::AFX_IDS_APP_TITLE));
  dialog.SetMainInstruction(ErrorCodeText(report.code));
  dialog.SetContent(ErrorContent(report));
  dialog.SetExpansionArea(
      res::Format(res::text::kFunctionFailed, QString::fromStdString(report.function)),
      res::LoadString(res::IDS_MORE_INFORMATION), res::LoadString(res::IDS_HIDE_INFORMATION));
  dialog.SetMainIcon(dialog.style()->standardIcon(QStyle::SP_MessageBoxCritical));
  dialog.SetCommonButtons(TDCBF_OK_BUTTON);
  dialog.EnableButton(IDOK, true);
}

FailurePresenter ErrorDialogPresenter(QWidget* mainWindow) {
  QPointer<QWidget> owner = mainWindow;
  return [owner](const FailureReport& report) {
    TaskDialog dialog(owner);
    SetupErrorDialog(dialog, report);
    dialog.setObjectName("ErrorTaskDialog");
    dialog.DoModal(owner);
  };
}

}  // namespace operations
