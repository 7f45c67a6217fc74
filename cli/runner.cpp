#include "cli/runner.h"

#include <cstdio>
#include <string>

#include "engine/cipher_context.h"
#include "engine/failure.h"
#include "engine/file_names.h"
#include "platform/files.h"
#include "platform/terminal.h"

CliRunner::CliRunner(const CliOptions& options)
    : m_options(options),
      m_progress(!options.quiet && options.command != CliCommand::Hash &&
                 platform::IsTerminal(stderr)) {
  m_record.hWndNotify = this;
  SetFailurePresenter([this](const FailureReport& report) {
    m_progress.Clear();
    std::fprintf(stderr, "lockwren-cli: %s: Error Code %X: %s (%s)\n", m_record.strSource.c_str(),
                 report.code, report.text.c_str(), report.function.c_str());
    m_reported = true;
  });
}

CliRunner::~CliRunner() { SetFailurePresenter(nullptr); }

ExitStatus CliRunner::Run() {
  switch (m_options.command) {
    case CliCommand::Encrypt: m_record.nOperation = OPERATION_ENCRYPT; break;
    case CliCommand::Decrypt: m_record.nOperation = OPERATION_DECRYPT; break;
    case CliCommand::Hash: m_record.nOperation = OPERATION_HASH; break;
    default: break;
  }
  for (const std::string& path : m_options.files) {
    if (m_options.command == CliCommand::Hash && !OpenCipherContext(nullptr, 0, true))
      return kExitFailed;  // a fresh hash for every file
    const Outcome outcome = RunFile(path);
    if (outcome == Outcome::Cancelled) return kExitCancelled;
    if (outcome != Outcome::Finished) return kExitFailed;
  }
  return kExitDone;
}

CliRunner::Outcome CliRunner::RunFile(const std::string& path) {
  m_record.strSource = path;
  m_outcome = Outcome::None;
  m_reported = false;
  m_progress.StartFile(path, platform::FileSizeAt(path));
  switch (m_options.command) {
    case CliCommand::Encrypt:
      m_record.strTarget = EncryptedFileName(path);
      EncryptDecryptWorker(&m_record);
      break;
    case CliCommand::Decrypt:
      m_record.strTarget = DecryptedFileName(path);
      EncryptDecryptWorker(&m_record);
      break;
    case CliCommand::Hash:
      HashWorker(&m_record);
      break;
    default:
      WipeWorker(&m_record);
      break;
  }
  m_progress.Clear();
  // A failure whose code has no text shows no report; say something all the same.
  if (m_outcome == Outcome::Failed && !m_reported)
    std::fprintf(stderr, "lockwren-cli: %s: failed\n", path.c_str());
  if (m_outcome == Outcome::Cancelled) std::fprintf(stderr, "lockwren-cli: %s: cancelled\n", path.c_str());
  return m_outcome;
}

std::intptr_t CliRunner::Send(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  const bool wipe = message == WM_WIPE_NOTIFY;
  if (wipe && wParam == WIPE_PASS) {
    m_progress.StartPass(static_cast<int>(lParam), m_options.passes);
    return 0;
  }
  if (wParam == CRYPT_PROGRESS) {  // the same code for all three kinds
    m_progress.Show(static_cast<int>(lParam));
    return 0;
  }
  const bool finished = wParam == CRYPT_FINISHED;
  const bool cancelled = wipe ? wParam == WIPE_CANCELLED : wParam == CRYPT_CANCELLED;
  m_outcome = finished ? Outcome::Finished : cancelled ? Outcome::Cancelled : Outcome::Failed;
  if (finished && message == WM_HASH_NOTIFY) {
    const auto* text = reinterpret_cast<const char16_t*>(lParam);
    std::string digits(text, text + std::char_traits<char16_t>::length(text));
    m_progress.Clear();
    std::printf("%s  %s\n", digits.c_str(), m_record.strSource.c_str());
    std::fflush(stdout);
  }
  return 0;
}
