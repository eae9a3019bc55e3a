/*
 * Reads minisign public keys and signature files and checks a downloaded file against them with
 * libsodium. Both texts arrive as whole files in Base64 and are decoded and split into lines. Each
 * key or signature line is decoded again into a two-byte algorithm tag, an eight-byte key id and
 * the key or signature bytes. FileHasher hashes the download piece by piece with BLAKE2b.
 * verify_signature checks the Ed25519 signature over that hash, then the global signature over the
 * signature and the trusted comment.
 */
#include "update/minisign.hpp"

#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace kestrova::update {
namespace {

constexpr std::string_view kUntrustedPrefix = "untrusted comment: ";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";

void ensure_sodium() {
  static std::once_flag once;
  // sodium_init returns 1 when already initialised and below 0 only on failure, which is thrown as
  // an exception rather than returned as a Result.
  std::call_once(once, [] {
    if (sodium_init() < 0)
      throw std::runtime_error("libsodium could not be initialised");
  });
}

// Strict standard Base64 with padding; the whole text must be consumed.
bool decode_base64(std::string_view text, std::vector<std::uint8_t>& out) {
  // Every 4 characters decode to at most 3 bytes, plus 3 spare; 56 characters give a capacity of
  // 45 bytes.
  out.assign(text.size() / 4 * 3 + 3, 0);
  std::size_t length = 0;
  const char* end = nullptr;
  // end must reach the end of the text, so trailing characters where sodium stopped are rejected
  // rather than ignored.
  if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &length, &end,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size()) {
    return false;
  }
  out.resize(length);
  return true;
}

// Splits into lines, dropping one "\r" per line end and one final line break.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  // "a\r\nb\n" gives {"a","b"} and "a\n\nb" gives {"a","","b"}; a final newline adds no empty line
  // because the loop ends when the text is empty.
  while (!text.empty()) {
    std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    lines.push_back(line);
    if (nl == std::string_view::npos)
      break;
    text.remove_prefix(nl + 1);
  }
  return lines;
}

bool starts_with(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

}  // namespace

Result<PublicKey> parse_public_key(std::string_view text) {
  auto fail = [](std::string why) {
    return Result<PublicKey>::failure("업데이트 공개 키가 올바르지 않습니다: " + why);
  };
  ensure_sodium();
  std::vector<std::uint8_t> file;
  if (!decode_base64(text, file))
    return fail("Base64 형식 오류");
  auto lines = lines_of(std::string_view(reinterpret_cast<const char*>(file.data()), file.size()));
  if (lines.size() != 2 || !starts_with(lines[0], kUntrustedPrefix))
    return fail("줄 구성 오류");
  std::vector<std::uint8_t> raw;
  // A 2-byte tag, an 8-byte key id and a 32-byte Ed25519 public key make 42 bytes.
  if (!decode_base64(lines[1], raw) || raw.size() != 2 + 8 + 32)
    return fail("키 줄 형식 오류");
  if (raw[0] != 'E' || raw[1] != 'd')
    return fail("지원하지 않는 키 방식");
  PublicKey key;
  std::copy(raw.begin() + 2, raw.begin() + 10, key.key_id.begin());
  std::copy(raw.begin() + 10, raw.end(), key.key.begin());
  return key;
}

Result<Signature> parse_signature(std::string_view text) {
  auto fail = [](std::string why) {
    return Result<Signature>::failure("서명이 올바르지 않습니다: " + why);
  };
  ensure_sodium();
  std::vector<std::uint8_t> file;
  if (!decode_base64(text, file))
    return fail("Base64 형식 오류");
  auto lines = lines_of(std::string_view(reinterpret_cast<const char*>(file.data()), file.size()));
  if (lines.size() != 4 || !starts_with(lines[0], kUntrustedPrefix) ||
      !starts_with(lines[2], kTrustedPrefix)) {
    return fail("서명 파일의 줄 구성 오류");
  }
  std::vector<std::uint8_t> raw;
  // A 2-byte tag, an 8-byte key id and a 64-byte signature make 74 bytes.
  if (!decode_base64(lines[1], raw) || raw.size() != 2 + 8 + 64)
    return fail("서명 줄 형식 오류");
  // Only "ED", which signs the BLAKE2b hash of the file, is accepted, matching verify_signature
  // being given that hash.
  if (raw[0] == 'E' && raw[1] == 'd')
    return fail("레거시 방식(Ed) 서명은 받지 않습니다");
  if (raw[0] != 'E' || raw[1] != 'D')
    return fail("지원하지 않는 서명 방식");
  Signature signature;
  std::copy(raw.begin() + 2, raw.begin() + 10, signature.key_id.begin());
  std::copy(raw.begin() + 10, raw.end(), signature.signature.begin());
  // The comment text after its prefix is kept, because the global signature covers it.
  signature.trusted_comment = std::string(lines[2].substr(kTrustedPrefix.size()));
  std::vector<std::uint8_t> global;
  if (!decode_base64(lines[3], global) || global.size() != 64)
    return fail("전역 서명 줄 형식 오류");
  std::copy(global.begin(), global.end(), signature.global_signature.begin());
  return signature;
}

FileHasher::FileHasher() {
  ensure_sodium();
  // Unkeyed, with the largest output length.
  crypto_generichash_init(&state_, nullptr, 0, crypto_generichash_BYTES_MAX);
}

// Call once per chunk, in file order; the hash covers the chunks joined together.
void FileHasher::update(std::string_view bytes) {
  crypto_generichash_update(&state_, reinterpret_cast<const unsigned char*>(bytes.data()),
                            bytes.size());
}

FileHash FileHasher::finish() {
  FileHash hash{};
  // Ends the hashing state, so call it once, after the last update.
  crypto_generichash_final(&state_, hash.data(), hash.size());
  return hash;
}

Status verify_signature(const PublicKey& key, const Signature& signature, const FileHash& hash) {
  ensure_sodium();
  // The key id is compared first, so a signature made by another key gets its own text instead of
  // a failed check.
  if (signature.key_id != key.key_id) {
    return failure("서명한 키가 이 프로그램의 공개 키와 다릅니다");
  }
  if (crypto_sign_verify_detached(signature.signature.data(), hash.data(), hash.size(),
                                  key.key.data()) != 0) {
    return failure("서명이 내려받은 파일과 일치하지 않습니다");
  }
  // The global signature covers the 64 signature bytes followed by the trusted comment, so an
  // altered comment is caught even when the file signature holds.
  std::vector<std::uint8_t> signed_comment(signature.signature.begin(), signature.signature.end());
  signed_comment.insert(signed_comment.end(), signature.trusted_comment.begin(),
                        signature.trusted_comment.end());
  if (crypto_sign_verify_detached(signature.global_signature.data(), signed_comment.data(),
                                  signed_comment.size(), key.key.data()) != 0) {
    return failure("서명의 신뢰 주석(trusted comment) 검증에 실패했습니다");
  }
  return success();
}

}  // namespace kestrova::update
