/*
 * Tests minisign signature checking against keys and signatures made by SigningKey. Both keys and
 * signatures travel as Base64 text that wraps a whole multi-line file, as a manifest carries it.
 * verify feeds them through parse_public_key and parse_signature, hashes the file bytes with
 * FileHasher, and calls verify_signature. The suite signs once, then corrupts single lines or
 * bytes of the decoded signature file, expecting a distinct message for each kind of damage.
 */
#include "update/minisign.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "test_support.hpp"

namespace kestrova::update {
namespace {

using namespace testing;

// Keys and signatures come from the minisign tool itself, so the verifier is checked against the
// real format rather than against its own idea of it.
class UpdateMinisignTest : public ::testing::Test {
 protected:
  // Static because SetUpTestSuite runs once for the whole suite; every test shares these keys, the
  // signed file and both signatures. The file is 100,014 bytes: a 14-byte first line plus 100,000
  // 'x'.
  static void SetUpTestSuite() {
    dir_ = std::make_unique<TempDir>();
    key_ = std::make_unique<SigningKey>(dir_->path() / "key");
    other_key_ = std::make_unique<SigningKey>(dir_->path() / "other");
    file_ = "release bytes\n" + std::string(100'000, 'x');
    write_file(dir_->path() / "kestrova", file_);
    // Decoding the tool's Base64 output keeps the plain lines of the signature file, so tests can
    // edit single lines and re-encode.
    signature_file_ = unbase64(key_->sign(dir_->path() / "kestrova"));
    legacy_signature_file_ = unbase64(key_->sign(dir_->path() / "kestrova", /*legacy=*/true));
  }
  // Released in reverse order of creation, so the directory holding the key files goes last.
  static void TearDownTestSuite() {
    key_.reset();
    other_key_.reset();
    dir_.reset();
  }

  static FileHash hash_of(const std::string& bytes) {
    FileHasher hasher;
    hasher.update(bytes);
    return hasher.finish();
  }

  // Parse errors are returned unchanged, so the tests compare exactly the texts a caller would
  // see.
  static Status verify(const std::string& public_key, const std::string& signature_b64,
                       const std::string& file) {
    auto key = parse_public_key(public_key);
    if (!key)
      return failure(key.error());
    auto signature = parse_signature(signature_b64);
    if (!signature)
      return failure(signature.error());
    return verify_signature(key.value(), signature.value(), hash_of(file));
  }

  static inline std::unique_ptr<TempDir> dir_;
  static inline std::unique_ptr<SigningKey> key_;
  static inline std::unique_ptr<SigningKey> other_key_;
  static inline std::string file_;
  static inline std::string signature_file_;
  static inline std::string legacy_signature_file_;
};

// getline drops each '\n' and still keeps a final line that has none. join_lines puts a '\n' after
// every line, so split then join gives back any text that ends in a single line break.
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

std::string join_lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines)
    text += line + "\n";
  return text;
}

// Applies `change` to the decoded bytes of one Base64 line of the signature file.
std::string edit_line_bytes(const std::string& file, std::size_t line,
                            const std::function<void(std::string&)>& change) {
  auto lines = split_lines(file);
  std::string raw = unbase64(lines[line]);
  change(raw);
  lines[line] = base64(raw);
  return join_lines(lines);
}

TEST_F(UpdateMinisignTest, AcceptsWhatMinisignSigned) {
  auto status = verify(key_->public_key(), base64(signature_file_), file_);
  EXPECT_TRUE(status) << status.error();
}

TEST_F(UpdateMinisignTest, AcceptsWindowsLineEndingsAndNoFinalLineBreak) {
  std::string crlf;
  for (const auto& line : split_lines(signature_file_))
    crlf += line + "\r\n";
  EXPECT_TRUE(verify(key_->public_key(), base64(crlf), file_));
  // Drops only the final '\n'.
  std::string bare = signature_file_.substr(0, signature_file_.size() - 1);
  EXPECT_TRUE(verify(key_->public_key(), base64(bare), file_));
}

TEST_F(UpdateMinisignTest, RejectsEveryFormOfTampering) {
  struct Case {
    const char* name;
    std::function<std::string()> signature;  // Base64 text as the manifest would carry it
    std::string file;
    const char* error;
  };
  const std::string sig = signature_file_;
  const std::string good = base64(sig);
  const std::string file_mismatch = "서명이 내려받은 파일과 일치하지 않습니다";
  const std::string comment_mismatch = "서명의 신뢰 주석(trusted comment) 검증에 실패했습니다";
  std::string flipped_file = file_;
  // Index 5000 falls in the run of 'x'. Flipping its low bit changes one byte while keeping the
  // length the same.
  flipped_file[5000] ^= 0x01;

  std::vector<Case> cases = {
      {"flipped file byte", [&] { return good; }, flipped_file, file_mismatch.c_str()},
      {"appended file byte", [&] { return good; }, file_ + "x", file_mismatch.c_str()},
      {"flipped signature byte",
       [&] { return base64(edit_line_bytes(sig, 1, [](std::string& r) { r[40] ^= 0x01; })); },
       file_, file_mismatch.c_str()},
      {"flipped global signature byte",
       [&] { return base64(edit_line_bytes(sig, 3, [](std::string& r) { r[7] ^= 0x80; })); }, file_,
       comment_mismatch.c_str()},
      {"edited trusted comment",
       [&] {
         auto lines = split_lines(sig);
         lines[2] += " (edited)";
         return base64(join_lines(lines));
       },
       file_, comment_mismatch.c_str()},
      {"other key id",
       [&] { return base64(edit_line_bytes(sig, 1, [](std::string& r) { r[3] ^= 0x01; })); }, file_,
       "서명한 키가 이 프로그램의 공개 키와 다릅니다"},
      {"legacy algorithm from minisign -l", [&] { return base64(legacy_signature_file_); }, file_,
       "서명이 올바르지 않습니다: 레거시 방식(Ed) 서명은 받지 않습니다"},
      {"prehashed signature relabelled as legacy",
       [&] { return base64(edit_line_bytes(sig, 1, [](std::string& r) { r[1] = 'd'; })); }, file_,
       "서명이 올바르지 않습니다: 레거시 방식(Ed) 서명은 받지 않습니다"},
      {"unknown algorithm",
       [&] { return base64(edit_line_bytes(sig, 1, [](std::string& r) { r[0] = 'X'; })); }, file_,
       "서명이 올바르지 않습니다: 지원하지 않는 서명 방식"},
      {"outer text not Base64", [&] { return "###" + good; }, file_,
       "서명이 올바르지 않습니다: Base64 형식 오류"},
      {"outer Base64 cut short", [&] { return good.substr(0, good.size() - 1); }, file_,
       "서명이 올바르지 않습니다: Base64 형식 오류"},
      {"signature line not Base64",
       [&] {
         auto lines = split_lines(sig);
         // '*' is not a Base64 character, so the line fails to decode.
         lines[1][10] = '*';
         return base64(join_lines(lines));
       },
       file_, "서명이 올바르지 않습니다: 서명 줄 형식 오류"},
      {"signature line one byte short",
       [&] { return base64(edit_line_bytes(sig, 1, [](std::string& r) { r.pop_back(); })); }, file_,
       "서명이 올바르지 않습니다: 서명 줄 형식 오류"},
      {"global signature one byte long",
       [&] { return base64(edit_line_bytes(sig, 3, [](std::string& r) { r += 'x'; })); }, file_,
       "서명이 올바르지 않습니다: 전역 서명 줄 형식 오류"},
      {"truncated to two lines",
       [&] {
         auto lines = split_lines(sig);
         lines.resize(2);
         return base64(join_lines(lines));
       },
       file_, "서명이 올바르지 않습니다: 서명 파일의 줄 구성 오류"},
      {"extra line", [&] { return base64(sig + "untrusted comment: more\n"); }, file_,
       "서명이 올바르지 않습니다: 서명 파일의 줄 구성 오류"},
      {"blank line at the end", [&] { return base64(sig + "\n"); }, file_,
       "서명이 올바르지 않습니다: 서명 파일의 줄 구성 오류"},
      {"trusted comment prefix missing",
       [&] {
         auto lines = split_lines(sig);
         lines[2] = lines[2].substr(1);
         return base64(join_lines(lines));
       },
       file_, "서명이 올바르지 않습니다: 서명 파일의 줄 구성 오류"},
      {"empty text", [] { return std::string(); }, file_,
       "서명이 올바르지 않습니다: 서명 파일의 줄 구성 오류"},
  };
  // Each case must fail, and with exactly its own message.
  for (const auto& c : cases) {
    auto status = verify(key_->public_key(), c.signature(), c.file);
    ASSERT_FALSE(status) << c.name;
    EXPECT_EQ(status.error(), c.error) << c.name;
  }
}

TEST_F(UpdateMinisignTest, RejectsAnotherKey) {
  auto status = verify(other_key_->public_key(), base64(signature_file_), file_);
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error(), "서명한 키가 이 프로그램의 공개 키와 다릅니다");

  // Same key id, other key material: caught by the signature itself, not only by the id.
  auto key_file = unbase64(key_->public_key());
  auto other_file = unbase64(other_key_->public_key());
  auto key_lines = split_lines(key_file);
  std::string raw = unbase64(key_lines[1]);
  std::string other_raw = unbase64(split_lines(other_file)[1]);
  // In the decoded key line, bytes 10–41 are the 32-byte public key that follows 2 algorithm bytes
  // and the 8-byte key id. The id still matches, so only the signature check itself can catch the
  // swap.
  raw.replace(10, 32, other_raw.substr(10, 32));
  key_lines[1] = base64(raw);
  status = verify(base64(join_lines(key_lines)), base64(signature_file_), file_);
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error(), "서명이 내려받은 파일과 일치하지 않습니다");
}

TEST_F(UpdateMinisignTest, MalformedPublicKeysAreNamed) {
  auto key_lines = split_lines(unbase64(key_->public_key()));
  // The cases are: empty text, text that is not Base64, a key line without its comment line, a
  // trailing extra line, and a key line far too short to hold a key.
  for (const std::string& text :
       {std::string(""), std::string("not base64!"), base64(key_lines[1] + "\n"),
        base64(join_lines(key_lines) + "extra\n"), base64(key_lines[0] + "\nAAAA\n")}) {
    auto key = parse_public_key(text);
    ASSERT_FALSE(key) << text;
    // Only the common prefix is compared; each case may add its own detail after it.
    EXPECT_EQ(key.error().rfind("업데이트 공개 키가 올바르지 않습니다: ", 0), 0u) << key.error();
  }
}

}  // namespace
}  // namespace kestrova::update
