#pragma once

#include <sodium.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "util/result.hpp"

namespace kestrova::update {

using KeyId = std::array<std::uint8_t, 8>;
using FileHash = std::array<std::uint8_t, 64>;  // BLAKE2b-512

struct PublicKey {
  KeyId key_id{};
  std::array<std::uint8_t, 32> key{};
};

struct Signature {
  KeyId key_id{};
  std::array<std::uint8_t, 64> signature{};         // over the BLAKE2b-512 hash of the file
  std::string trusted_comment;                      // signed by the global signature
  std::array<std::uint8_t, 64> global_signature{};  // over `signature` followed by the comment
};

// `text` is the Base64 form of a whole minisign public key file (comment line and key line).
Result<PublicKey> parse_public_key(std::string_view text);

// `text` is the Base64 form of a whole minisign signature file (four lines). Only the prehashed
// algorithm is accepted: a legacy signature would let a prehashed one be replayed over the hash.
Result<Signature> parse_signature(std::string_view text);

class FileHasher {
 public:
  FileHasher();
  void update(std::string_view bytes);
  FileHash finish();

 private:
  crypto_generichash_state state_;
};

// Checks the key id, the signature over the file hash and the global signature over the trusted
// comment. The texts name what did not match.
Status verify_signature(const PublicKey& key, const Signature& signature, const FileHash& hash);

}  // namespace kestrova::update
