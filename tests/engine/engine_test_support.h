// SPDX-License-Identifier: GPL-3.0-or-later
// Fixtures for running the engine's workers in tests: a folder of their own,
// an event sink that records what a worker posts, and captured failure
// reports.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/failure.h"
#include "engine/operation.h"
#include "platform/error.h"

namespace testing_support {

// One event as a test compares it: value is the percentage or the pass.
struct Message {
  WorkerKind worker;
  WorkerEventKind kind;
  int value;
  bool operator==(const Message&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Message& message);

// A tag that does not match: a wrong password or a damaged file.
inline const std::error_code kTagMismatch = platform::StatusError(platform::kStatusAuthTagMismatch);

// An errno value as the engine reports it.
inline std::error_code Errno(int value) { return platform::ErrnoError(value); }

// Records every event, and the failure reports of the final one in
// reports, if given; an optional hook runs on the worker's thread as the
// event is posted, before the worker goes on.
class RecordingTarget : public WorkerEventSink {
 public:
  std::function<void(const Message&)> onMessage;
  std::vector<Message> messages;
  std::u16string hashText;
  std::vector<FailureReport>* reports = nullptr;

  void Post(WorkerEvent event) override;

  // Only the final messages and wipe passes, without progress and without
  // the steps of writing a new file to the disk.
  std::vector<Message> Milestones() const;
  std::vector<int> Percentages() const;
};

std::vector<std::uint8_t> RandomBytes(std::size_t size, unsigned seed = 1);
void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path);
std::vector<std::string> FolderEntries(const std::filesystem::path& folder);
// The hidden partial files (.lockwren-<n>.part) in a folder.
std::vector<std::string> HiddenParts(const std::filesystem::path& folder);

// Runs body in a child process and returns the child's wait status; the
// child ends with body's result as its exit status (or by a signal).
int RunInChild(const std::function<int()>& body);

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::filesystem::path Path(const std::string& name) const { return m_folder / name; }

  bool OpenWithPassword(const std::u16string& password);
  bool OpenForHashing() { return m_operation.OpenCipherContextForHashing(); }
  void CloseCipherContext() { m_operation.CloseCipherContext(); }
  const CipherContext& Context() const { return m_operation.Context(); }

  // Runs a worker on this thread for one file; returns its messages.
  RecordingTarget& Encrypt(const std::string& source, const std::string& target);
  RecordingTarget& Decrypt(const std::string& source, const std::string& target);
  RecordingTarget& Verify(const std::string& source);
  RecordingTarget& Hash(const std::string& source);
  RecordingTarget& Wipe(const std::string& source, int passes);

  std::filesystem::path m_folder;
  RecordingTarget m_target;
  OperationRecord m_record;
  std::vector<FailureReport> m_reports;
  // A fresh operation for every test, its failures collected in m_reports.
  Operation m_operation{[this](const FailureReport& report) { m_reports.push_back(report); }};
};

}  // namespace testing_support
