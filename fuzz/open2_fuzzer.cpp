// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to format 2's reader, in memory. Whatever the bytes,
// reading must not crash, and a file that opens must be exactly what sealing
// its plain text, name, time and mode under its own header gives back: the
// reader takes no file that a writer would not have written.
//
// Argon2id runs only for the cost of the seed corpus (1 MiB, one pass, four
// lanes, as lockwren-cli --kdf-memory=1 --kdf-passes=1 writes), once per
// salt; any other cost gets key material that opens nothing, which still
// runs the header's checks and its MAC.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "engine/lwx2_keys.h"
#include "engine/lwx2_stream.h"

namespace {

constexpr lwx2::KdfCost kSeedCost{1024, 1, 4};
constexpr std::size_t kKeptSalts = 64;

void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "open2_fuzzer: %s\n", what);
  std::abort();
}

// The seed corpus is encrypted with the password "fuzz".
std::vector<std::uint8_t> IkmFor(const lwx2::Header& header) {
  static std::map<lwx2::Salt, std::vector<std::uint8_t>> kept;
  if (header.cost != kSeedCost) return std::vector<std::uint8_t>(lwx2::kKeyLength, 0);
  const auto found = kept.find(header.salt);
  if (found != kept.end()) return found->second;
  static const platform::SecretBuffer password = lwx2::Utf8Password(u"fuzz");
  platform::SecretBuffer ikm;
  Check(!lwx2::DeriveIkm(password.bytes(), header.salt, header.cost, &ikm), "no key material");
  if (kept.size() == kKeptSalts) kept.clear();
  return kept[header.salt] = std::vector<std::uint8_t>(ikm.data(), ikm.data() + ikm.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> file(data, size);
  lwx2::Header header;
  if (lwx2::ReadBufferHeader(file, &header)) return 0;
  const std::vector<std::uint8_t> ikm = IkmFor(header);
  lwx2::Metadata metadata;
  std::vector<std::uint8_t> plain;
  if (lwx2::OpenBuffer(ikm, file, &metadata, &plain)) {
    Check(plain.empty(), "plain text from a file that failed");
    return 0;
  }
  Check(lwx2::IsStorableName(metadata.name), "a stored name that is not a file name");
  std::vector<std::uint8_t> sealed;
  Check(!lwx2::SealBuffer(ikm, header, metadata, plain, &sealed), "the plain text does not seal");
  Check(sealed.size() == size && std::equal(sealed.begin(), sealed.end(), data),
        "sealing gives other bytes");
  return 0;
}
