// SPDX-License-Identifier: GPL-3.0-or-later
#include "operations/wipe_question.h"

#include <QStyle>

#include "operations/c_task_dlg.h"
#include "operations/task_dialog.h"
#include "resources/strings.h"
#include "resources/text_format.h"
#include "settings/profile.h"

namespace operations {
namespace {

// The expander lists the files; beyond this many it says how many more.
constexpr std::size_t kListedFiles = 12;

QString HowOften(int passes) {
  switch (passes) {
    case 1:
      return res::LoadString(res::IDS_WIPE_ONCE);
    case 2:
      return res::LoadString(res::IDS_WIPE_TWICE);
    case 3:
      return res::LoadString(res::IDS_WIPE_THREE_TIMES);
    default:
      return res::Format(res::text::kWipeNTimes, passes);
  }
}

QString WhatHappens(int passes, bool one) {
  // A mode of 0 or below overwrites nothing: the wipe only truncates and
  // deletes.
  if (passes <= 0)
    return res::LoadString(one ? res::IDS_WIPE_DELETE_ONE : res::IDS_WIPE_DELETE_MANY);
  return res::Format(one ? res::text::kWipeOverwriteOne : res::text::kWipeOverwriteMany,
                     HowOften(passes));
}

// A long name has no place to wrap: invisible break chances every so often
// keep the question, and its buttons, within the screen.
QString Breakable(const QString& text) {
  constexpr int kRun = 24;
  QString out;
  out.reserve(text.size() + text.size() / kRun);
  int run = 0;
  for (QChar c : text) {
    out += c;
    run = c.isSpace() ? 0 : run + 1;
    if (run == kRun) {
      out += QChar(0x200B);
      run = 0;
    }
  }
  return out;
}

QString ListOfFiles(const std::vector<QByteArray>& paths) {
  QStringList lines;
  for (std::size_t i = 0; i < paths.size() && i < kListedFiles; ++i)
    lines << Breakable(DisplayPath(paths[i]));
  if (paths.size() > kListedFiles)
    lines << res::Format(res::text::kAndMoreFiles, static_cast<int>(paths.size() - kListedFiles));
  return lines.join(QLatin1Char('\n'));
}

}  // namespace

void SetupWipeQuestion(TaskDialog& dialog, const WipeQuestion& question) {
  const bool one = question.paths.size() == 1;
  dialog.setObjectName(QStringLiteral("WipeQuestion"));
  dialog.SetWindowTitle(res::LoadString(res::AFX_IDS_APP_TITLE));
  dialog.SetMainIcon(dialog.style()->standardIcon(QStyle::SP_MessageBoxWarning));
  dialog.SetMainInstruction(
      one ? res::Format(res::text::kWipeOneFile, Breakable(DisplayName(question.paths.front())))
          : res::Format(res::text::kWipeFiles, static_cast<int>(question.paths.size())));
  dialog.SetContent(WhatHappens(question.passes, one));
  dialog.SetExpansionArea(ListOfFiles(question.paths), res::LoadString(res::IDS_MORE_DETAILS),
                          res::LoadString(res::IDS_FEWER_DETAILS));
  if (!question.copyOnWriteWarning.isEmpty() && question.passes > 0) {
    dialog.SetFooterIcon(dialog.style()->standardIcon(QStyle::SP_MessageBoxWarning));
    dialog.SetFooterText(question.copyOnWriteWarning);
  } else {
    dialog.SetFooterText(QString());
  }
  dialog.SetVerificationCheckboxText(question.origin == panes::WipeOrigin::kWindow
                                         ? res::LoadString(res::IDS_DO_NOT_ASK_AGAIN)
                                         : QString());
  dialog.SetVerificationCheckbox(false);
  dialog.SetCommonButtons(TDCBF_CANCEL_BUTTON);
  dialog.AddButton(kWipeButton, res::LoadString(res::IDS_WIPE_BUTTON));
  dialog.SetDefaultButton(IDCANCEL);
}

bool ConfirmWipe(QWidget* owner, const WipeQuestion& question) {
  if (question.paths.empty()) return false;
  const bool fromWindow = question.origin == panes::WipeOrigin::kWindow;
  if (fromWindow && !settings::ReadConfirmWipe()) return true;
  TaskDialog dialog(owner);
  SetupWipeQuestion(dialog, question);
  if (dialog.DoModal(owner) != kWipeButton) return false;
  if (fromWindow && dialog.GetVerificationCheckboxState()) settings::WriteConfirmWipe(false);
  return true;
}

}  // namespace operations
