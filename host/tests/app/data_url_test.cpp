/*
 * Tests answer_data_request against a real DataStore rooted in a temporary home, with a clock
 * fixed to one day. Each data read is an app-origin address of the form /data?name= followed by a
 * percent-encoded name. The tests check that files are served byte for byte, and that refused
 * names and malformed encodings get error texts. They also check that other request shapes are
 * refused or not treated as data reads, and that links leaving the data directory are refused.
 */
#include "app/data_url.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "../test_support.hpp"
#include "app/bridge.hpp"

namespace kestrova::app {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::write_bytes;

class FixedClock : public util::Clock {
 public:
  // A fixed day keeps any date the store uses, such as in backup names, the same on every run.
  util::LocalDate today() const override { return {2026, 12, 14}; }
};

class DataUrlTest : public ::testing::Test {
 protected:
  TempDir home;
  FixedClock clock;
  std::ostringstream errors;
  storage::DataStore store{[this] { return home.path() / "xdg"; }, storage::system_file_system(),
                           clock, errors};

  // Where the store keeps its files under the home it is given.
  fs::path data() const { return home.path() / "xdg" / "com.kestrova.app" / "data"; }

  DataResponse ask(std::string_view uri) {
    auto answer = answer_data_request(store, uri);
    EXPECT_TRUE(answer.has_value()) << uri;
    // A missing answer has already failed the expectation; status 0 keeps later checks from
    // passing by chance.
    return answer.value_or(DataResponse{.status = 0, .body = {}});
  }

  static std::string read_of(std::string_view encoded_name) {
    return std::string(app_origin) + "/data?name=" + std::string(encoded_name);
  }
};

TEST_F(DataUrlTest, ServesADataFileAsItLiesOnTheDiskAndAMissingOneAsNotFound) {
  const std::string month = R"({"v":1,"rows":[[null,"원료","240115-1","창고1",12.5,null,null,2]]})";
  write_bytes(data() / "snapshots" / "2025-03.json", month);
  // An empty file is still found, with status 200 and an empty body.
  write_bytes(data() / "settings.json", "");

  const DataResponse found = ask(read_of("snapshots%2F2025-03.json"));
  EXPECT_EQ(found.status, 200);
  EXPECT_EQ(found.body, month);
  EXPECT_EQ(ask(read_of("settings.json")).status, 200);
  EXPECT_EQ(ask(read_of("settings.json")).body, "");
  const DataResponse missing = ask(read_of("lots.json"));
  // A missing file is 404 with no body, unlike the refusals below.
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(missing.body, "");
}

TEST_F(DataUrlTest, RefusesEveryNameTheStorageCommandsRefuse) {
  write_bytes(home.path() / "secret.json", "secret");
  write_bytes(data() / "settings.json", "{}");
  // Encoded as the page's encoder writes them, and a few that only a hand-made address would carry.
  const std::vector<std::pair<std::string, std::string>> refused{
      {"", ""},
      {"..", ".."},
      {"..%2Fsecret.json", "../secret.json"},
      {"..%2F..%2F..%2Fsecret.json", "../../../secret.json"},
      {"%2E%2E%2Fsecret.json", "../secret.json"},
      {"%2Fetc%2Fpasswd", "/etc/passwd"},
      {".hidden", ".hidden"},
      {"a%20b.json", "a b.json"},
      {"snapshots%2F", "snapshots/"},
      {"snapshots%2F..%2F..%2Fsecret.json", "snapshots/../../secret.json"},
      {"snapshots%2Fa%2Fb.json", "snapshots/a/b.json"},
      {"backups%2Fsettings.json.20261214.bak", "backups/settings.json.20261214.bak"},
      {"..%5Csecret.json", "..\\secret.json"},
      {"%ED%95%9C%EA%B8%80.json", "한글.json"},
      {"settings.json%00.txt", std::string("settings.json\0.txt", 18)},
  };
  // Each refusal quotes the decoded name, not the encoded one, and uses neither 200 nor 404; the
  // last name needs the explicit length 18 because its literal holds a NUL byte.
  for (const auto& [encoded, name] : refused) {
    const DataResponse answer = ask(read_of(encoded));
    EXPECT_NE(answer.status, 200) << encoded;
    EXPECT_NE(answer.status, 404) << encoded;
    EXPECT_EQ(answer.body, "잘못된 파일 이름: " + name) << encoded;
  }
  // A truncated escape, non-hex digits and a lone trailing '%' cannot be decoded, so they get 400
  // and quote the raw text.
  for (const char* malformed : {"%2", "%zz.json", "settings.json%"}) {
    const DataResponse answer = ask(read_of(malformed));
    EXPECT_EQ(answer.status, 400) << malformed;
    EXPECT_EQ(answer.body, "잘못된 파일 이름: " + std::string(malformed));
  }
}

TEST_F(DataUrlTest, RefusesRequestsOfAnotherShape) {
  write_bytes(data() / "settings.json", "{}");
  const std::string origin(app_origin);
  // A missing or empty query, another parameter, a repeated name and a fragment are all refused
  // with one fixed text.
  for (const std::string& uri : {origin + "/data", origin + "/data?", origin + "/data?x=1",
                                 origin + "/data?name=settings.json&name=lots.json",
                                 origin + "/data?name=settings.json#x"}) {
    const DataResponse answer = ask(uri);
    EXPECT_EQ(answer.status, 400) << uri;
    EXPECT_EQ(answer.body, "잘못된 데이터 요청입니다.") << uri;
  }
  // Other addresses are not data reads: the packed interface answers them, and has no such file.
  for (const std::string& uri :
       {origin + "/index.html", origin + "/data/settings.json",
        origin + "/database?name=settings.json", origin + "ile/data?name=settings.json",
        std::string("https://localhost/data?name=settings.json"),
        std::string("file:///data?name=x")}) {
    // Paths other than exactly /data, and other origins, get no answer at all; "ile/data" appended
    // to the origin makes a different host name.
    EXPECT_FALSE(answer_data_request(store, uri).has_value()) << uri;
  }
}

TEST_F(DataUrlTest, RefusesALinkThatLeadsOutOfTheDataDirectory) {
  const fs::path outside = home.path() / "outside";
  write_bytes(outside / "secret.json", "secret");
  write_bytes(outside / "2025-03.json", "secret month");
  write_bytes(data() / "lots.json", "{}");
  std::error_code no_links;
  fs::create_symlink(outside / "secret.json", data() / "settings.json", no_links);
  // Systems or folders that refuse symbolic links skip the test rather than fail it.
  if (no_links)
    GTEST_SKIP() << "this system makes no symbolic links here: " << no_links.message();
  fs::create_symlink(outside, data() / "snapshots");
  // A link that stays inside is only another name for a data file.
  fs::create_symlink(data() / "lots.json", data() / "itemGroups.json");

  EXPECT_EQ(ask(read_of("settings.json")).body,
            "settings.json 읽기 실패: 데이터 폴더 밖을 가리키는 파일입니다.");
  EXPECT_EQ(ask(read_of("snapshots%2F2025-03.json")).body,
            "snapshots/2025-03.json 읽기 실패: 데이터 폴더 밖을 가리키는 파일입니다.");
  // This file does not exist, yet the answer is the outside-link refusal rather than 404, because
  // the snapshots folder itself leads outside.
  EXPECT_EQ(ask(read_of("snapshots%2F2025-04.json")).body,
            "snapshots/2025-04.json 읽기 실패: 데이터 폴더 밖을 가리키는 파일입니다.");
  // A link whose target is inside the data directory is served like its target.
  const DataResponse inside = ask(read_of("itemGroups.json"));
  EXPECT_EQ(inside.status, 200);
  EXPECT_EQ(inside.body, "{}");
}

TEST_F(DataUrlTest, ReportsAFileThatIsNoTextAsTheCommandDoes) {
  write_bytes(data() / "lots.json", "{\"a\":\"\xff\"}");
  fs::create_directories(data() / "snapshots" / "2025-05.json");
  const DataResponse bytes = ask(read_of("lots.json"));
  EXPECT_EQ(bytes.status, 500);
  EXPECT_EQ(bytes.body, "lots.json 읽기 실패: 올바른 UTF-8 텍스트가 아닙니다.");
  // The URL answer carries the same text that a direct store read reports.
  EXPECT_EQ(store.read("lots.json").error(), bytes.body);
  const DataResponse folder = ask(read_of("snapshots%2F2025-05.json"));
  EXPECT_EQ(folder.status, 500);
  // A folder that has a file's name is a 500 read failure; only the start of its text is fixed.
  EXPECT_TRUE(folder.body.starts_with("snapshots/2025-05.json 읽기 실패: ")) << folder.body;
}

}  // namespace
}  // namespace kestrova::app
