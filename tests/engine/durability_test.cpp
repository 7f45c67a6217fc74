// SPDX-License-Identifier: GPL-3.0-or-later
// What the bytes of a file cannot show: a new file and the folder that got
// its name are synced before the worker says it has finished; every wipe
// pass is synced before the next begins; memory that held a secret is
// overwritten before it is given back.

#include <algorithm>
#include <mutex>

#include "engine_test_support.h"
#include "platform/fault_injection.h"
#include "platform/secret.h"

using namespace testing_support;
using platform::CallsMade;
using platform::FaultSite;

namespace {

TEST_F(EngineTest, ANewFileAndItsFolderAreSyncedBeforeTheWorkerFinishes) {
  struct Case {
    const char* name;
    bool decrypt;
    bool withoutUnnamedFiles;
  };
  const Case cases[] = {
      {"encrypting", false, false},
      {"decrypting", true, false},
      {"encrypting through a hidden file", false, true},
      {"decrypting through a hidden file", true, true},
  };
  ASSERT_TRUE(OpenWithPassword(u"pw"));
  WriteBytes(Path("plain"), RandomBytes(150000));
  Encrypt("plain", "sealed");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(Path("out"));
    std::vector<platform::Fault> faults;
    if (c.withoutUnnamedFiles)
      faults.push_back({.site = FaultSite::UnnamedFile, .error = EOPNOTSUPP});
    platform::ScopedFaults injected(faults);
    const std::int64_t files = CallsMade(FaultSite::SyncFile);
    const std::int64_t folders = CallsMade(FaultSite::SyncFolder);
    std::int64_t filesAtFinish = -1, foldersAtFinish = -1;
    m_target.messages.clear();
    m_target.onMessage = [&](const Message& message) {
      if (message.kind != WorkerEventKind::Finished) return;
      filesAtFinish = CallsMade(FaultSite::SyncFile) - files;
      foldersAtFinish = CallsMade(FaultSite::SyncFolder) - folders;
    };
    if (c.decrypt)
      Decrypt("sealed", "out");
    else
      Encrypt("plain", "out");
    m_target.onMessage = nullptr;
    ASSERT_TRUE(std::filesystem::exists(Path("out")));
    EXPECT_GE(filesAtFinish, 1) << "the data was synced";
    EXPECT_GE(foldersAtFinish, 1) << "the folder holding its name was synced";
  }
}

TEST_F(EngineTest, EveryWipePassIsSyncedBeforeTheNextBegins) {
  WriteBytes(Path("old"), RandomBytes(100000));
  const std::int64_t before = CallsMade(FaultSite::SyncFile);
  std::vector<std::int64_t> syncedAtPass;
  m_target.onMessage = [&](const Message& message) {
    if (message.kind == WorkerEventKind::Pass)
      syncedAtPass.push_back(CallsMade(FaultSite::SyncFile) - before);
  };
  Wipe("old", 3);
  m_target.onMessage = nullptr;
  EXPECT_FALSE(std::filesystem::exists(Path("old")));
  ASSERT_EQ(syncedAtPass.size(), 3u);
  for (std::size_t pass = 1; pass < syncedAtPass.size(); ++pass)
    EXPECT_GE(syncedAtPass[pass], static_cast<std::int64_t>(pass)) << "before pass " << pass + 1;
  EXPECT_GE(CallsMade(FaultSite::SyncFile) - before, 3);
}

// The regions Cleanse overwrote while watched.
struct Region {
  const void* start;
  std::size_t size;
  bool zero;
};
std::mutex g_regionsMutex;
std::vector<Region> g_regions;

void RecordRegion(const void* buffer, std::size_t size) {
  const auto* bytes = static_cast<const std::uint8_t*>(buffer);
  std::lock_guard lock(g_regionsMutex);
  g_regions.push_back(
      {buffer, size, std::all_of(bytes, bytes + size, [](auto b) { return b == 0; })});
}

// Whether [start, start + size) was overwritten with zeros while watched.
bool Wiped(const void* start, std::size_t size) {
  std::lock_guard lock(g_regionsMutex);
  const auto* first = static_cast<const std::uint8_t*>(start);
  return std::any_of(g_regions.begin(), g_regions.end(), [&](const Region& region) {
    const auto* from = static_cast<const std::uint8_t*>(region.start);
    return region.zero && from <= first && first + size <= from + region.size;
  });
}

TEST(SecretMemoryTest, WhatHeldASecretIsOverwrittenBeforeItIsGivenBack) {
  {
    std::lock_guard lock(g_regionsMutex);
    g_regions.clear();
  }
  platform::SetCleanseObserver(&RecordRegion);
  platform::SecretBuffer buffer(100);
  std::fill(buffer.data(), buffer.data() + buffer.size(), std::uint8_t{0xAB});
  const void* where = buffer.data();
  buffer.Release();

  const void* text = nullptr;
  std::size_t length = 0;
  {
    platform::SecretString password;
    password.reserve(platform::kSecretStringReserve);
    password = "correct horse battery staple";
    text = password.data();
    length = password.size();
  }  // gives its memory back
  platform::SetCleanseObserver(nullptr);

  EXPECT_TRUE(Wiped(where, 100)) << "a secret buffer";
  EXPECT_TRUE(Wiped(text, length)) << "a secret string's characters";
}

}  // namespace
