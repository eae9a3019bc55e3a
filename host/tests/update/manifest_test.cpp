/*
 * Tests for release manifests. parse_manifest reads a header (version, notes, pub_date) and keeps
 * the download entries. find_download then picks the entry for a target, either from a platforms
 * map keyed by target or from a top-level url and signature. find_download has three outcomes: an
 * error, success with nullopt when the release has nothing for this target, or success with the
 * download. Format errors in the header fail at parse time, while problems with a download entry
 * show up only in find_download.
 */
#include "update/manifest.hpp"

#include <gtest/gtest.h>

namespace kestrova::update {
namespace {

// The key that find_download looks up in the platforms map.
const std::string kTarget = "linux-x86_64";

TEST(UpdateManifestTest, PlatformsMapPicksThisTarget) {
  auto manifest = parse_manifest(R"({
    "version": "1.6.0", "notes": "새 기능", "pub_date": "2026-12-01T09:30:00+09:00",
    "platforms": {
      "windows-x86_64": {"url": "https://r.example.com/Kestrova_1.6.0_x64-setup.exe", "signature": "d2lu"},
      "linux-x86_64": {"url": "https://r.example.com/kestrova-1.6.0", "signature": "bGludXg="}
    }})");
  ASSERT_TRUE(manifest) << manifest.error();
  EXPECT_EQ(manifest.value().header.version.text, "1.6.0");
  EXPECT_EQ(manifest.value().header.notes, "새 기능");
  EXPECT_EQ(manifest.value().header.pub_date, "2026-12-01T09:30:00+09:00");
  auto download = find_download(manifest.value(), kTarget);
  // Both checks are needed: the lookup succeeded, and it found an entry.
  ASSERT_TRUE(download && download.value()) << download.error();
  EXPECT_EQ(download.value()->url, "https://r.example.com/kestrova-1.6.0");
  EXPECT_EQ(download.value()->signature, "bGludXg=");
}

// A platforms map without this target, even an empty one, is success with nullopt rather than an
// error.
TEST(UpdateManifestTest, ReleaseForOtherPlatformsOnlyHasNoDownloadHere) {
  for (
      const char* json : {
          R"({"version":"1.6.0","platforms":{"windows-x86_64":{"url":"https://a/b","signature":"x"}}})",
          R"({"version":"1.6.0","platforms":{}})",
      }) {
    auto manifest = parse_manifest(json);
    ASSERT_TRUE(manifest) << json;
    auto download = find_download(manifest.value(), kTarget);
    ASSERT_TRUE(download) << download.error();
    EXPECT_EQ(download.value(), std::nullopt) << json;
  }
}

// Without a platforms map, the top-level url and signature serve this target. Missing notes become
// "" and a missing pub_date becomes nullopt.
TEST(UpdateManifestTest, SingleTargetFormHasUrlAtTopLevel) {
  auto manifest = parse_manifest(
      R"({"version": "1.6.0", "url": "https://r.example.com/k", "signature": "c2ln"})");
  ASSERT_TRUE(manifest) << manifest.error();
  EXPECT_EQ(manifest.value().header.notes, "");
  EXPECT_EQ(manifest.value().header.pub_date, std::nullopt);
  auto download = find_download(manifest.value(), kTarget);
  ASSERT_TRUE(download && download.value()) << download.error();
  EXPECT_EQ(download.value()->url, "https://r.example.com/k");
}

TEST(UpdateManifestTest, NullNotesAndDateCountAsAbsent) {
  auto manifest = parse_manifest(R"({"version": "1.6.0", "notes": null, "pub_date": null})");
  ASSERT_TRUE(manifest) << manifest.error();
  EXPECT_EQ(manifest.value().header.notes, "");
  EXPECT_EQ(manifest.value().header.pub_date, std::nullopt);
}

// Among these, "1.6" fails because the version needs three parts, and "2026-12-01" fails because
// pub_date needs a time as well as a date.
TEST(UpdateManifestTest, MalformedManifestsAreRejected) {
  for (const char* text : {
           "",
           "not json",
           "[]",
           R"({"notes": "no version"})",
           R"({"version": 160})",
           R"({"version": "1.6"})",
           R"({"version": "1.6.0", "notes": 5})",
           R"({"version": "1.6.0", "pub_date": "2026-12-01"})",
           R"({"version": "1.6.0", "pub_date": "yesterday"})",
       }) {
    EXPECT_FALSE(parse_manifest(text)) << text;
  }
}

// Every manifest here parses; each fails only when the linux-x86_64 entry is looked up. A url
// without a signature gets the same message as no entry at all, and an http url is named in its
// error.
TEST(UpdateManifestTest, DownloadEntryProblems) {
  struct Case {
    const char* json;
    const char* error;
  };
  for (
      auto [json, error] : {
          Case{R"({"version":"1.6.0","platforms":{"linux-x86_64":"https://a/b"}})",
               "릴리스 정보의 linux-x86_64 항목이 객체가 아닙니다"},
          Case{R"({"version":"1.6.0"})",
               "릴리스 정보에 이 플랫폼(linux-x86_64)용 url과 signature가 없습니다"},
          Case{R"({"version":"1.6.0","platforms":{"linux-x86_64":{"url":"https://a/b"}}})",
               "릴리스 정보에 이 플랫폼(linux-x86_64)용 url과 signature가 없습니다"},
          Case{
              R"({"version":"1.6.0","platforms":{"linux-x86_64":{"url":"http://a/b","signature":"x"}}})",
              "설치 파일 주소는 https만 허용됩니다: http://a/b"},
          Case{R"({"version":"1.6.0","platforms":[]})",
               "릴리스 정보의 platforms가 객체가 아닙니다"},
      }) {
    auto manifest = parse_manifest(json);
    ASSERT_TRUE(manifest) << json;
    auto download = find_download(manifest.value(), kTarget);
    ASSERT_FALSE(download) << json;
    EXPECT_EQ(download.error(), error);
  }
}

}  // namespace
}  // namespace kestrova::update
