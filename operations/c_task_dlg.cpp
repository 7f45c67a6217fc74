// SPDX-License-Identifier: GPL-3.0-or-later
#include "operations/c_task_dlg.h"

#include <QFile>
#include <QStringList>
#include <QStyle>
#include <algorithm>

#include "engine/operation.h"
#include "panes/path_bytes.h"
#include "panes/shell_list_model.h"
#include "resources/strings.h"
#include "resources/text_format.h"
#include "settings/profile.h"

namespace operations {
namespace {

constexpr double kShortestTimeLeft = 0.5;
constexpr QChar kJobSeparator = u'\u00b7';

QString JobLine(const QStringList& parts) {
  return parts.join(QLatin1Char(' ') + kJobSeparator + QLatin1Char(' '));
}

// The line under the bar as wide as it usually gets.
QString WidestJobLine() {
  const QString size = panes::FormatHumanSize(999 << 20);
  return JobLine({res::Format(res::text::kJobFileOf, 888, 888),
                  res::Format(res::text::kJobBytesOf, size, size),
                  res::Format(res::text::kJobTimeLeft, QStringLiteral("88:88"))});
}

}  // namespace

QString DisplayPath(const QByteArray& path) { return QFile::decodeName(path); }

QString DisplayName(const QByteArray& path) { return QFile::decodeName(panes::NameOfPath(path)); }

CTaskDlg::CTaskDlg(QWidget* parent) : TaskDialog(parent) {
  SetFooterText(" ");
  SetCommonButtons(TDCBF_CANCEL_BUTTON | TDCBF_CLOSE_BUTTON);
}

void CTaskDlg::SetupOperation(const QByteArray& path, int operation, int pass, int passes) {
  SetContent(DisplayName(path));
  m_path = DisplayPath(path);
  m_strCopyOnWrite.clear();
  m_strOperationNote.clear();
  m_bCancelKeepsOpen = false;
  m_bCancelling = false;
  SetProgressNote(QString());
  SetProgressNoteWidth(fontMetrics().horizontalAdvance(WidestJobLine()));
  SetExpansionArea(m_path, res::LoadString(res::IDS_MORE_DETAILS),
                   res::LoadString(res::IDS_FEWER_DETAILS));
  SetExpanded(false);
  SetWindowTitle(res::LoadString(res::AFX_IDS_APP_TITLE));
  SetProgress(0);
  SetFooterIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
  SetVerificationCheckboxText(res::LoadString(res::IDS_AUTO_CLOSE));
  ShowProgressBar(true);
  SetProgressBarRange(0, 100);
  SetProgressBarState(PBST_NORMAL);
  SetDialogWidth(0);
  SetVerificationCheckbox(settings::ReadTaskDlgAutoClose());
  EnableButton(IDCLOSE, false);
  EnableButton(IDCANCEL, true);

  switch (operation) {
    case OPERATION_ENCRYPT:
      SetMainInstruction(res::LoadString(res::IDS_ENCRYPTING_FILE));
      SetMainIcon(QIcon(":/lockwren/icons/encrypt.svg"));
      break;
    case OPERATION_DECRYPT:
      SetMainInstruction(res::LoadString(res::IDS_DECRYPTING_FILE));
      SetMainIcon(QIcon(":/lockwren/icons/decrypt.svg"));
      break;
    case OPERATION_HASH:
      SetMainInstruction(res::LoadString(res::IDS_HASHING_FILE));
      SetMainIcon(QIcon(":/lockwren/icons/hash.svg"));
      SetVerificationCheckboxText(QString());
      SetDialogWidth(250);
      break;
    case OPERATION_WIPE:
      SetMainInstruction(res::Format(res::text::kWipingPass, pass, passes));
      SetMainIcon(QIcon(":/lockwren/icons/wipe.svg"));
      break;
    default:
      break;
  }
}

void CTaskDlg::SetupNextFile(const QByteArray& path) {
  SetContent(DisplayName(path));
  m_path = DisplayPath(path);
  m_strCopyOnWrite.clear();
  ShowDetails();
  SetProgress(0);
  SetProgressBarState(PBST_NORMAL);
}

void CTaskDlg::SetProgress(int percent) {
  SetProgressBarPosition(percent);
  if (!m_bCancelling) SetFooterText(res::Format(res::text::kPercentComplete, percent));
}

void CTaskDlg::SetCopyOnWriteWarning(const QString& warning) {
  m_strCopyOnWrite = warning;
  ShowDetails();
}

void CTaskDlg::SetOperationNote(const QString& note) {
  m_strOperationNote = note;
  ShowDetails();
  if (!note.isEmpty()) SetExpanded(true);
}

void CTaskDlg::ShowDetails() {
  QString details = m_path;
  for (const QString* more : {&m_strOperationNote, &m_strCopyOnWrite})
    if (!more->isEmpty()) details += QStringLiteral("\n\n") + *more;
  SetExpandedInformation(details);
}

void CTaskDlg::ShowJob(const job_progress::JobProgress& job, double elapsed, bool finished) {
  QStringList parts;
  if (job.FileCount() > 1)
    parts << res::Format(res::text::kJobFileOf, static_cast<int>(job.FileNumber()),
                         static_cast<int>(job.FileCount()));
  parts << res::Format(res::text::kJobBytesOf, panes::FormatHumanSize(job.BytesDone()),
                       panes::FormatHumanSize(job.TotalBytes()));
  // Under half a second reads "0:00 left": the run is as good as done.
  const double left = finished ? -1 : job.SecondsLeft(elapsed);
  if (left >= kShortestTimeLeft)
    parts << res::Format(res::text::kJobTimeLeft,
                         QString::fromStdString(job_progress::FormatDuration(left)));
  SetProgressNote(JobLine(parts));
}

void CTaskDlg::ShowWriting() {
  SetProgressBarPosition(std::min(ProgressBarPosition(), kLastPercentBeforeDisk));
  if (!m_bCancelling) SetFooterText(res::LoadString(res::IDS_WRITING_TO_DISK));
}

void CTaskDlg::ShowCancelling() {
  m_bCancelling = true;
  EnableButton(IDCANCEL, false);
  SetFooterText(res::LoadString(res::IDS_CANCELLING));
}

void CTaskDlg::ShowDone(const QString& summary) {
  m_bCancelling = false;
  SetMainInstruction(summary);
}

bool CTaskDlg::OnButtonClicked(int id) {
  if (id != IDCANCEL || !m_bCancelKeepsOpen) return true;
  ShowCancelling();
  emit CancelRequested();
  return false;
}

void CTaskDlg::FinishButtons() {
  EnableButton(IDCLOSE, true);
  EnableButton(IDCANCEL, false);
}

void CTaskDlg::OnVerificationClicked(bool checked) { settings::WriteTaskDlgAutoClose(checked); }

}  // namespace operations
