#pragma once
// SHA-256 (FIPS 180-4), fed in pieces: the checksums of a run's completion
// record, which a user can check with any SHA-256 tool (sha256sum).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class Sha256 {
 public:
  Sha256();

  void update(const void* data, std::size_t size);
  void update(std::string_view bytes) { update(bytes.data(), bytes.size()); }

  // The digest of everything fed so far, as 64 lowercase hexadecimal digits.
  // The object is then spent: feed a new one for another message.
  std::string hex_digest();

 private:
  void compress(const std::uint8_t* block);

  std::array<std::uint32_t, 8> state_;
  std::array<std::uint8_t, 64> block_{};
  std::size_t filled_ = 0;  // bytes waiting in block_
  std::uint64_t message_bytes_ = 0;
};

// The digest of one text.
std::string sha256_hex(std::string_view bytes);
