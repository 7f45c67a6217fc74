// SPDX-License-Identifier: GPL-3.0-or-later
// lockwren-cli: the encryption engine for scripts and terminals.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cli/options.h"
#include "cli/password.h"
#include "cli/runner.h"
#include "engine/lwx2_keys.h"
#include "engine/password_estimate.h"
#include "platform/password_strength.h"
#include "platform/pipes.h"
#include "platform/secret.h"
#include "platform/terminal.h"
#include "platform/termination.h"

namespace {

constexpr const char* kNoTerminal =
    "lockwren-cli: no terminal to ask for the password; use --password-stdin, "
    "--password-fd=N or --password-file=FILE\n";
constexpr const char* kNoTerminalBesideData =
    "lockwren-cli: no terminal to ask for the password, and standard input carries the data; "
    "give the password with --password-fd=N or --password-file=FILE\n";
constexpr const char* kNoCiphertextOnTerminal =
    "lockwren-cli: encrypted bytes are not written to a terminal; redirect standard output, "
    "or give -o OUT.lwx\n";

// On stderr, unless quiet: how soon one GPU would guess a weak password in
// the format it is about to protect.
void WarnOfWeakPassword(const CliOptions& options, const platform::SecretString& password) {
  if (options.quiet || options.command != CliCommand::Encrypt) return;
  lwx2::KdfCost cost = lwx2::kDefaultKdfCost;
  if (options.kdfMemoryMiB) cost.memoryKiB = options.kdfMemoryMiB << 10;
  if (options.kdfPasses) cost.passes = options.kdfPasses;
  const std::string warning = password_estimate::WeakPasswordWarning(
      platform::PasswordGuessesLog10(std::string_view(password.data(), password.size())),
      options.format, cost);
  if (!warning.empty()) std::fprintf(stderr, "lockwren-cli: warning: %s\n", warning.c_str());
}

// Opens the operation's cipher context with a password asked for as the
// command says.
ExitStatus OpenWithPassword(const CliOptions& options, CliRunner& runner) {
  if (options.passwordSource == PasswordSource::Terminal && !platform::HasTerminal()) {
    std::fputs(options.ReadsStdin() ? kNoTerminalBesideData : kNoTerminal, stderr);
    return kExitUsage;
  }
  platform::SecretString password;
  const PasswordResult result =
      AskPassword(options, options.command == CliCommand::Encrypt, *runner.CancelFlag(), &password);
  if (result != PasswordResult::Accepted)
    return result == PasswordResult::Cancelled ? kExitCancelled : kExitUsage;
  WarnOfWeakPassword(options, password);
  platform::SecretU16String units;
  const bool valid = Utf16Units(password, &units);
  platform::Cleanse(password.data(), password.size());
  const bool opened = valid && runner.OpenCipherContexts(units);
  platform::Cleanse(units.data(), units.size() * sizeof(char16_t));
  if (!valid) {
    std::fputs("lockwren-cli: the password is not valid UTF-8\n", stderr);
    return kExitUsage;
  }
  return opened ? kExitDone : kExitFailed;
}

}  // namespace

int main(int argc, char** argv) {
  platform::MakeProcessNonDumpable();  // no key in a core dump
  CliOptions options;
  std::string error;
  if (!ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), &options, &error)) {
    std::fprintf(stderr, "lockwren-cli: %s\n%s", error.c_str(),
                 UsageReminder(options.command).c_str());
    return kExitUsage;
  }
  if (options.command == CliCommand::Help) {
    std::fputs(HelpText(options.helpTopic).c_str(), stdout);
    return kExitDone;
  }
  if (options.command == CliCommand::Version) {
    std::fputs(VersionText(LOCKWREN_VERSION).c_str(), stdout);
    return kExitDone;
  }

  if (options.command == CliCommand::Encrypt && options.WritesStdout() &&
      platform::StandardOutputIsTerminal()) {
    std::fputs(kNoCiphertextOnTerminal, stderr);
    return kExitUsage;
  }
  CliRunner runner(options);
  if (const ExitStatus status = runner.Prepare()) return status;
  if (!runner.CheckStreamable()) return kExitFailed;
  // Every file is looked at before the password is asked for: without -k a
  // run that cannot do them all does none of them.
  if (const std::size_t refused = runner.CheckFiles()) {
    if (!options.keepGoing || !runner.HasFilesToRun()) return runner.EndWithoutRunning(refused);
  }
  // Ctrl+C cancels the running files, or the password prompt; a second one,
  // SIGTERM or SIGHUP end the process without leaving a partial file behind
  // or the terminal without echo.
  platform::EndCleanlyOnSignals(runner.CancelFlag());
  runner.SetWipingPasses(options.passes);
  if (TakesPassword(options.command)) {
    if (const ExitStatus status = OpenWithPassword(options, runner)) return status;
  }
  return runner.Run();
}
