// SPDX-License-Identifier: GPL-3.0-or-later
// Fixtures for running the engine's workers in tests: a folder of their own,
// a message target that records what a worker sends, and captured failure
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

struct Message {
  std::uint32_t message;
  std::uintptr_t code;
  std::intptr_t value;
  bool operator==(const Message&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Message& message);

// An errno value as the engine reports it.
inline std::error_code Errno(int value) { return platform::ErrnoError(value); }

// Records every message; an optional hook runs inside the call, while the
// worker waits, as a receiving window's handler would.
class RecordingTarget : public platform::MessageTarget {
 public:
  std::function<void(const Message&)> onMessage;
  std::vector<Message> messages;
  std::u16string hashText;

  std::intptr_t Send(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

  // Only the final messages and wipe passes, without progress.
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
