// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the format module's opener, in memory. Whatever
// the bytes, opening must not crash, and a file that opens must be exactly
// what sealing its plain text under its own nonce prefix gives back.
//
// The buffers are kept from one input to the next: allocating a few hundred
// kilobytes per input would cost more than everything else together.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/lwx_stream.h"

namespace {

constexpr std::size_t kMaxInput = 300000;  // matches -max_len in fuzz/run_fuzzers.sh

void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "open_fuzzer: %s\n", what);
  std::abort();
}

// The seed corpus is encrypted with this password, so the fuzzer starts
// from files that are valid up to the bytes it changes.
platform::AesGcmKey& FuzzKey() {
  static platform::AesGcmKey key;
  static const bool ready = [] {
    platform::SecretBuffer bytes;
    FailureSite site{};
    return !lwx::KeyFromPassword(u"fuzz", &bytes, &site) && !key.Generate(bytes.bytes());
  }();
  Check(ready, "no key");
  return key;
}

std::vector<std::uint8_t>& Scratch(int which) {
  static std::vector<std::uint8_t> buffers[2] = {std::vector<std::uint8_t>(kMaxInput),
                                                 std::vector<std::uint8_t>(kMaxInput)};
  return buffers[which];
}

// Opens the file into plain; false when any block fails.
bool Open(platform::AesGcmKey& key, const lwx::Layout& layout, std::span<const std::uint8_t> file,
          std::span<std::uint8_t> plain) {
  lwx::Opener opener(key, layout, file.subspan(layout.plainSize));
  for (std::uint64_t index = 0, offset = 0; index < layout.blocks; ++index) {
    const std::size_t length = layout.BlockLength(index);
    if (opener.OpenBlock(file.subspan(offset, length), plain.subspan(offset, length))) return false;
    offset += length;
  }
  return opener.Done();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxInput) return -1;
  platform::AesGcmKey& key = FuzzKey();
  const std::span<const std::uint8_t> file(data, size);
  const std::optional<lwx::Layout> layout = lwx::Layout::ForEncrypted(size);
  if (!layout) return 0;
  const std::span<std::uint8_t> plain(Scratch(0).data(), layout->plainSize);
  if (!Open(key, *layout, file, plain)) return 0;

  // Only the sizes a writer produces open at all, and seal back to the same bytes.
  const std::optional<lwx::Layout> written = lwx::Layout::ForPlain(layout->plainSize);
  Check(written.has_value(), "an opened file has no layout");
  Check(written->EncryptedSize() == size, "a file of a size no writer makes opened");
  lwx::NoncePrefix prefix;
  std::copy_n(data + layout->plainSize, prefix.size(), prefix.begin());
  const std::span<std::uint8_t> sealed(Scratch(1).data(), size);
  lwx::Sealer sealer(key, *written, prefix);
  for (std::uint64_t index = 0, offset = 0; index < written->blocks; ++index) {
    const std::size_t length = written->BlockLength(index);
    Check(!sealer.SealBlock(plain.subspan(offset, length), sealed.subspan(offset, length)),
          "the plain text does not seal");
    offset += length;
  }
  const auto trailer = sealer.TrailerBytes();
  Check(std::memcmp(sealed.data(), data, layout->plainSize) == 0 &&
            std::equal(trailer.begin(), trailer.end(), data + layout->plainSize),
        "sealing gives other bytes");
  return 0;
}
