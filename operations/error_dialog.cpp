// SPDX-License-Identifier: GPL-3.0-or-later
#include "operations/error_dialog.h"

#include <QApplication>
#include <QPointer>
#include <QStyle>
#include <QWidget>

#include "engine/outcome_texts.h"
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

QString ErrorContent(const FailureReport& report, const FailureContext* context) {
  QString text = context ? FailedFileText(context->file, report) : ShownSystemText(report);
  // A tag that did not match means one of two things, unless the file's
  // own sentence has said what it means already.
  const bool plainReason = context && ClassifyFailure(context->file.operation, context->file.source,
                                                      context->file.target, report)
                                              .kind != ReasonKind::None;
  if (report.code == platform::StatusError(platform::kStatusAuthTagMismatch) && !plainReason) {
    if (!text.isEmpty()) text += QLatin1Char('\n');
    text += res::LoadString(res::IDS_WRONG_PASSWORD_OR_DAMAGED);
  }
  if (context && !context->batchOutcome.isEmpty())
    text += QStringLiteral("\n\n") + context->batchOutcome;
  return text;
}

void SetupErrorDialog(TaskDialog& dialog, const FailureReport& report,
                      const FailureContext* context) {
  dialog.SetWindowTitle(res::LoadString(res::AFX_IDS_APP_TITLE));
  dialog.SetMainInstruction(ErrorCodeText(report.code));
  dialog.SetContent(ErrorContent(report, context));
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

FileFailurePresenter FileErrorDialogPresenter(QWidget* mainWindow) {
  QPointer<QWidget> owner = mainWindow;
  return [owner](const FailureReport& report, const FailureContext& context) {
    TaskDialog dialog(owner);
    SetupErrorDialog(dialog, report, &context);
    dialog.setObjectName("ErrorTaskDialog");
    dialog.DoModal(owner);
  };
}

}  // namespace operations
