/*
 * Draws bytes from the kernel with getrandom and packs them into either a 64-bit integer or a
 * hexadecimal string; a failed draw leaves both as an IoError.
 */
#include "base/RandomId.h"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "base/Errors.h"

namespace {

template <std::size_t N>
std::array<std::uint8_t, N> kernel_random_bytes() {
  std::array<std::uint8_t, N> bytes{};
  std::size_t got = 0;
  while (got < bytes.size()) {
    // A call may deliver fewer bytes than asked, so the next one continues at offset got.
    const ssize_t n = ::getrandom(bytes.data() + got, bytes.size() - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw IoError(std::string("Cannot read the kernel's random source: ") + std::strerror(errno));
    }
    got += static_cast<std::size_t>(n);
  }
  return bytes;
}

}  // namespace

std::uint64_t entropy_seed() {
  std::uint64_t seed = 0;
  // Earlier bytes end up higher: 0x01 followed by 0x02 gives 0x0102.
  for (const std::uint8_t b : kernel_random_bytes<8>()) seed = seed << 8 | b;
  return seed;
}

std::string random_hex_id() {
  const std::array<std::uint8_t, 16> bytes = kernel_random_bytes<16>();
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (const std::uint8_t b : bytes) {
    hex += kHex[b >> 4];
    hex += kHex[b & 0xf];
  }
  return hex;
}
