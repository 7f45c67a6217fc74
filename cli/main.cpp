// lockwren-cli: the encryption engine for scripts and terminals.

#include <cstdio>
#include <string>
#include <vector>

#include "cli/options.h"
#include "cli/password.h"
#include "cli/runner.h"
#include "engine/cipher_context.h"
#include "platform/crypto.h"
#include "platform/terminal.h"

namespace {

void CancelOnInterrupt() { g_bCancel = true; }

// Opens the cipher context with a password asked for as the command says.
ExitStatus OpenWithPassword(const CliOptions& options) {
  std::string password;
  const PasswordResult result =
      AskPassword(options.passwordFromStdin, options.command == CliCommand::Encrypt, &password);
  if (result != PasswordResult::Accepted)
    return result == PasswordResult::Cancelled ? kExitCancelled : kExitUsage;
  std::vector<std::uint8_t> bytes;
  const bool valid = Utf16LeBytes(password, &bytes);
  platform::Cleanse(password.data(), password.size());
  bool opened = false;
  if (valid) opened = OpenCipherContext(bytes.data(), bytes.size(), false);
  platform::Cleanse(bytes.data(), bytes.size());
  if (!valid) {
    std::fputs("lockwren-cli: the password is not valid UTF-8\n", stderr);
    return kExitUsage;
  }
  return opened ? kExitDone : kExitFailed;
}

}  // namespace

int main(int argc, char** argv) {
  CliOptions options;
  std::string error;
  if (!ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), &options, &error)) {
    std::fprintf(stderr, "lockwren-cli: %s\n\n%s", error.c_str(), kUsage);
    return kExitUsage;
  }
  if (options.command == CliCommand::Help) {
    std::fputs(kUsage, stdout);
    return kExitDone;
  }
  if (options.command == CliCommand::Version) {
    std::puts("lockwren-cli " LOCKWREN_VERSION);
    return kExitDone;
  }

  g_bCancel = false;
  platform::OnInterrupt(CancelOnInterrupt);
  g_nWorkerPauseMs = 0;  // scripts over many small files are not slowed down
  g_nWipingPasses = options.passes;
  if (options.command == CliCommand::Encrypt || options.command == CliCommand::Decrypt) {
    if (const ExitStatus status = OpenWithPassword(options)) return status;
  }
  const ExitStatus status = CliRunner(options).Run();
  CloseCipherContext();
  return status;
}
