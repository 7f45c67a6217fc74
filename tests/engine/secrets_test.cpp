// SPDX-License-Identifier: GPL-3.0-or-later
// Secrets stay out of core dumps and swap: the process cannot be dumped,
// and password and key buffers live in locked pages that dumps leave out.

#include <sys/prctl.h>
#include <sys/resource.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "engine/lwx_stream.h"
#include "engine_test_support.h"
#include "platform/secret.h"
#include "platform/termination.h"

using namespace testing_support;

namespace {

struct MemoryFlags {
  bool found = false;
  bool locked = false;
  bool leftOutOfDumps = false;
};

// What /proc/self/smaps says about the mapping that holds address.
MemoryFlags FlagsOf(const void* address) {
  MemoryFlags flags;
  std::FILE* smaps = std::fopen("/proc/self/smaps", "re");
  if (!smaps) return flags;
  const auto target = reinterpret_cast<std::uintptr_t>(address);
  char line[512];
  while (std::fgets(line, sizeof line, smaps)) {
    std::uintptr_t start = 0, end = 0;
    if (std::sscanf(line, "%" SCNxPTR "-%" SCNxPTR " ", &start, &end) == 2) {
      if (flags.found) break;  // the next mapping
      flags.found = start <= target && target < end;
      continue;
    }
    if (!flags.found) continue;
    std::size_t kilobytes = 0;
    if (std::sscanf(line, "Locked: %zu kB", &kilobytes) == 1) flags.locked = kilobytes > 0;
    if (std::strncmp(line, "VmFlags:", 8) == 0)
      flags.leftOutOfDumps = std::strstr(line, " dd") != nullptr;
  }
  std::fclose(smaps);
  return flags;
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
constexpr bool kSanitized = __has_feature(address_sanitizer) || __has_feature(thread_sanitizer);
#else
constexpr bool kSanitized = false;
#endif

// Locking is asked for where the limits allow it: they allow at least a
// page almost everywhere, but not necessarily. The sanitizers make mlock a
// no-op.
bool MayLock() {
  if (kSanitized) return false;
  rlimit limit{};
  return getrlimit(RLIMIT_MEMLOCK, &limit) == 0 && limit.rlim_cur >= (rlim_t{1} << 20);
}

TEST(SecretMemoryTest, KeysAndPasswordsLiveInLockedPagesLeftOutOfDumps) {
  platform::SecretBuffer key;
  FailureSite function{};
  ASSERT_FALSE(lwx::KeyFromPassword(u"pw", &key, &function));
  platform::SecretString password;
  password.reserve(platform::kSecretStringReserve);
  password = "a password";
  platform::SecretU16String units;
  units.reserve(platform::kSecretStringReserve);
  units = u"a password";
  for (const void* secret :
       {static_cast<const void*>(key.data()), static_cast<const void*>(password.data()),
        static_cast<const void*>(units.data())}) {
    const MemoryFlags flags = FlagsOf(secret);
    ASSERT_TRUE(flags.found);
    EXPECT_TRUE(flags.leftOutOfDumps);
    if (MayLock()) {
      EXPECT_TRUE(flags.locked);
    }
  }
  // Ordinary memory is neither, or the check above would prove nothing.
  const std::vector<std::uint8_t> ordinary(1 << 16);
  EXPECT_FALSE(FlagsOf(ordinary.data()).leftOutOfDumps);
}

TEST(ProcessTest, ANonDumpableProcessWritesNoCore) {
  const int status = RunInChild([] {
    platform::MakeProcessNonDumpable();
    rlimit core{};
    getrlimit(RLIMIT_CORE, &core);
    return prctl(PR_GET_DUMPABLE) == 0 && core.rlim_cur == 0 ? 0 : 1;
  });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
