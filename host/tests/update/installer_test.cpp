/*
 * POSIX tests for PrivateDir and SelfReplaceInstaller. PrivateDir::create must make a directory
 * that only the effective user can use, with mode 0700. It must refuse a parent that others can
 * write to unless the sticky bit is set, and the directory must vanish with its contents when the
 * object goes away. SelfReplaceInstaller must put a staged file in place of the executable while
 * keeping the executable's permissions. An open descriptor to the old file must still read the old
 * bytes, so the new program has to be a new file at that path rather than an overwrite in place. A
 * program under /usr must be reported as not ready.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "test_support.hpp"
#include "update/private_dir.hpp"
#include "update/self_replace_installer.hpp"

namespace kestrova::update {
namespace {

using namespace testing;

TEST(UpdatePrivateDirTest, OnlyThisUserCanWriteItAndItIsRemoved) {
  TempDir parent;
  fs::path made;
  {
    auto dir = PrivateDir::create(parent.path());
    ASSERT_TRUE(dir) << dir.error();
    made = dir.value().path();
    struct stat info {};
    ASSERT_EQ(stat(made.c_str(), &info), 0);
    // Masking with 0777 keeps only the permission bits, dropping the file type.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(info.st_uid, geteuid());
    // A file is written inside, so the check after the scope proves the contents were removed too.
    write_file(made / "release.download", "bytes");
  }
  // The PrivateDir was destroyed when the block above ended.
  EXPECT_FALSE(fs::exists(made));
}

TEST(UpdatePrivateDirTest, RefusesAParentOthersCanWriteUnlessSticky) {
  TempDir parent;
  // World-writable without the sticky bit: creation must be refused, and nothing may be left in
  // the parent.
  fs::permissions(parent.path(), fs::perms(0777));
  auto refused = PrivateDir::create(parent.path());
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "임시 폴더를 만들 수 없습니다: " + parent.path().string() +
                                 "은(는) 다른 사용자도 쓸 수 있는 폴더입니다");
  EXPECT_TRUE(fs::is_empty(parent.path()));

  // The sticky bit (01777) is accepted even though everyone can write to the parent.
  fs::permissions(parent.path(), fs::perms(01777));
  EXPECT_TRUE(PrivateDir::create(parent.path()));

  auto missing = PrivateDir::create(parent.path() / "missing");
  EXPECT_FALSE(missing);
}

TEST(UpdateSelfReplaceInstallerTest, SwapsTheExecutableInOneStep) {
  TempDir dir;
  fs::path executable = dir / "kestrova";
  write_file(executable, "old program");
  fs::permissions(executable, fs::perms(0755));
  // A running program keeps its image: whoever has the old file open still reads the old bytes.
  int running = open(executable.c_str(), O_RDONLY);
  ASSERT_GE(running, 0);

  SelfReplaceInstaller installer(executable, "linux-x86_64");
  EXPECT_EQ(installer.target(), "linux-x86_64");
  // Staging happens in the executable's own folder.
  EXPECT_EQ(installer.staging_parent(), dir.path());
  auto staged = PrivateDir::create(installer.staging_parent());
  ASSERT_TRUE(staged);
  fs::path file = staged.value().path() / "release.download";
  write_file(file, "new program");
  // The staged file is 0600, yet the executable must still be 0755 afterwards, so its permissions
  // come from the old executable and not from the staged file.
  fs::permissions(file, fs::perms(0600));

  auto status = installer.install(file);
  ASSERT_TRUE(status) << status.error();
  EXPECT_EQ(read_file(executable), "new program");
  EXPECT_EQ(fs::status(executable).permissions(), fs::perms(0755));
  char old[16] = {};
  // "old program" is 11 bytes. The zeroed 16-byte buffer keeps a terminator after them for
  // EXPECT_STREQ.
  EXPECT_EQ(pread(running, old, sizeof old, 0), 11);
  EXPECT_STREQ(old, "old program");
  close(running);

  // A second install of the same staged path is expected to fail at opening it, and to leave the
  // executable as the first install left it.
  auto gone = installer.install(file);
  ASSERT_FALSE(gone);
  EXPECT_EQ(gone.error().rfind("설치 파일을 열 수 없습니다: ", 0), 0u);
  EXPECT_EQ(read_file(executable), "new program");
}

// A program under /usr came from the .deb: the package manager owns it, even when root runs it.
TEST(UpdateSelfReplaceInstallerTest, ReplacesOnlyAProgramOutsideTheSystemFolders) {
  TempDir dir;
  EXPECT_TRUE(SelfReplaceInstaller(dir / "kestrova", "linux-x86_64").ready());
  // The /usr path does not exist here, so readiness is decided from the path alone.
  auto packaged = SelfReplaceInstaller("/usr/bin/kestrova", "linux-x86_64").ready();
  ASSERT_FALSE(packaged);
  EXPECT_EQ(packaged.error(),
            "이 컴퓨터에는 프로그램이 시스템 패키지(.deb)로 설치되어 있어 프로그램 안에서 "
            "업데이트할 수 없습니다. 다운로드 페이지에서 새 버전의 .deb 파일을 받아 설치해 주세요. "
            "데이터는 그대로 유지됩니다.");
}

}  // namespace
}  // namespace kestrova::update
