// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine_test_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>

#include "platform/new_file.h"

namespace testing_support {

std::ostream& operator<<(std::ostream& out, const Message& message) {
  return out << "{" << static_cast<int>(message.worker) << ", " << static_cast<int>(message.kind)
             << ", " << message.value << "}";
}

void RecordingTarget::Post(WorkerEvent event) {
  const int value = event.kind == WorkerEventKind::Progress ? event.percent
                    : event.kind == WorkerEventKind::Pass   ? event.pass
                                                            : 0;
  const Message recorded{event.worker, event.kind, value};
  if (event.worker == WorkerKind::Hash && event.kind == WorkerEventKind::Finished)
    hashText = event.digest;
  if (reports) reports->insert(reports->end(), event.failures.begin(), event.failures.end());
  messages.push_back(recorded);
  if (onMessage) onMessage(recorded);
}

std::vector<Message> RecordingTarget::Milestones() const {
  std::vector<Message> result;
  for (const Message& message : messages)
    if (message.kind != WorkerEventKind::Progress && message.kind != WorkerEventKind::Writing &&
        message.kind != WorkerEventKind::Written)
      result.push_back(message);
  return result;
}

std::vector<int> RecordingTarget::Percentages() const {
  std::vector<int> result;
  for (const Message& message : messages)
    if (message.kind == WorkerEventKind::Progress) result.push_back(message.value);
  return result;
}

std::vector<std::uint8_t> RandomBytes(std::size_t size, unsigned seed) {
  // Eight bytes a draw: the sanitizers make every call dear, and the
  // fault suite draws megabytes for each case.
  std::mt19937_64 generator(seed);
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; i += sizeof(std::uint64_t)) {
    const std::uint64_t draw = generator();
    std::memcpy(bytes.data() + i, &draw, std::min(sizeof draw, size - i));
  }
  return bytes;
}

void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
  // In blocks, not a character at a time: under ThreadSanitizer the
  // character-wise copy of a few megabytes took seconds.
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes;
  std::array<char, std::size_t{64} << 10> block{};
  while (in.read(block.data(), block.size()) || in.gcount() > 0)
    bytes.insert(bytes.end(), block.data(), block.data() + in.gcount());
  return bytes;
}

std::vector<std::string> FolderEntries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> HiddenParts(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const std::string& name : FolderEntries(folder))
    if (platform::IsHiddenPartName(name)) names.push_back(name);
  return names;
}

int RunInChild(const std::function<int()>& body) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) _exit(body());
  int status = -1;
  if (child > 0) waitpid(child, &status, 0);
  return status;
}

void EngineTest::SetUp() {
  std::string pattern = (std::filesystem::temp_directory_path() / "lockwren-test-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  m_folder = pattern;
  m_record.events = &m_target;
  m_target.reports = &m_reports;
  m_operation.SetWorkerPause(0);
}

void EngineTest::TearDown() {
  std::filesystem::permissions(m_folder, std::filesystem::perms::owner_all);
  std::filesystem::remove_all(m_folder);
}

bool EngineTest::OpenWithPassword(const std::u16string& password) {
  return m_operation.OpenCipherContext(password);
}

RecordingTarget& EngineTest::Encrypt(const std::string& source, const std::string& target) {
  m_record.nOperation = OPERATION_ENCRYPT;
  m_record.strSource = Path(source);
  m_record.strTarget = Path(target);
  m_operation.RunWorker(WorkerKind::Crypt, &m_record);
  return m_target;
}

RecordingTarget& EngineTest::Decrypt(const std::string& source, const std::string& target) {
  m_record.nOperation = OPERATION_DECRYPT;
  m_record.strSource = Path(source);
  m_record.strTarget = Path(target);
  m_operation.RunWorker(WorkerKind::Crypt, &m_record);
  return m_target;
}

RecordingTarget& EngineTest::Verify(const std::string& source) {
  m_record.nOperation = OPERATION_VERIFY;
  m_record.strSource = Path(source);
  m_record.strTarget.clear();
  m_operation.RunWorker(WorkerKind::Crypt, &m_record);
  return m_target;
}

RecordingTarget& EngineTest::Hash(const std::string& source) {
  m_record.nOperation = OPERATION_HASH;
  m_record.strSource = Path(source);
  m_operation.RunWorker(WorkerKind::Hash, &m_record);
  return m_target;
}

RecordingTarget& EngineTest::Wipe(const std::string& source, int passes) {
  m_operation.SetWipingPasses(passes);
  m_record.strSource = Path(source);
  m_operation.RunWorker(WorkerKind::Wipe, &m_record);
  return m_target;
}

}  // namespace testing_support
