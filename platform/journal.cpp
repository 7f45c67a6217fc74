// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/journal.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace platform {
namespace {

// ext2, ext3 and ext4 share it; only a mount with a journal qualifies.
constexpr std::int64_t kExtMagic = 0xEF53;

// The kernel's name of a block device ("vda1", "loop0"), empty when unknown.
std::string BlockDeviceName(std::uint64_t device) {
  const std::string uevent = "/sys/dev/block/" + std::to_string(major(device)) + ":" +
                             std::to_string(minor(device)) + "/uevent";
  std::FILE* file = std::fopen(uevent.c_str(), "re");
  if (!file) return {};
  std::string name;
  char line[256];
  constexpr std::string_view kKey = "DEVNAME=";
  while (name.empty() && std::fgets(line, sizeof line, file)) {
    std::string_view text(line);
    if (!text.starts_with(kKey)) continue;
    text.remove_prefix(kKey.size());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    name = text;
  }
  std::fclose(file);
  return name;
}

// jbd2 lists each journal it runs as "<device>-<journal inode>".
bool JournalRunsOn(const std::string& deviceName) {
  if (deviceName.empty()) return false;
  DIR* journals = opendir("/proc/fs/jbd2");
  if (!journals) return false;
  const std::string prefix = deviceName + "-";
  bool found = false;
  while (const dirent* entry = readdir(journals))
    if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) == 0) found = true;
  closedir(journals);
  return found;
}

// -1: ask the file system; 0 or 1: the tests' answer.
std::atomic<int> g_answerForTests{-1};

}  // namespace

void AnswerCommitsInOrderForTests(std::optional<bool> answer) {
  g_answerForTests = answer ? static_cast<int>(*answer) : -1;
}

bool CommitsInOrder(int folder, std::int64_t fsType, std::uint64_t fsId) {
  if (const int answer = g_answerForTests.load(std::memory_order_relaxed); answer >= 0)
    return answer != 0;
  if (fsType != kExtMagic) return false;
  // Asked once per file system: a run over many files pays for it once.
  static std::mutex mutex;
  static std::vector<std::pair<std::uint64_t, bool>> known;
  std::lock_guard lock(mutex);
  for (const auto& [id, ordered] : known)
    if (id == fsId) return ordered;
  struct stat info {};
  if (fstat(folder, &info) != 0) return false;
  const bool ordered = JournalRunsOn(BlockDeviceName(info.st_dev));
  known.emplace_back(fsId, ordered);
  return ordered;
}

}  // namespace platform
