#pragma once
// SHA-256 (FIPS 180-4), fed in pieces: the checksums of a run's completion
// record, which a user can check with any SHA-256 tool (sha256sum). The
// digest is the system's cryptographic library's, which uses the processor's
// own instructions for it where there are any.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

struct evp_md_ctx_st;

class Sha256 {
 public:
  Sha256();
  Sha256(Sha256&&) noexcept = default;
  Sha256& operator=(Sha256&&) noexcept = default;

  void update(const void* data, std::size_t size);
  void update(std::string_view bytes) { update(bytes.data(), bytes.size()); }

  // The digest of everything fed so far, as 64 lowercase hexadecimal digits.
  // The object is then spent: feed a new one for another message.
  std::string hex_digest();

 private:
  struct Free {
    void operator()(evp_md_ctx_st* context) const;
  };
  std::unique_ptr<evp_md_ctx_st, Free> context_;
};

// The digest of one text.
std::string sha256_hex(std::string_view bytes);
