// The file of a saved session: appended to and never truncated, created with the user's
// permissions, reached through the user's own links but never through another user's, and
// every name that cannot be saved to refused with its reason.
#include "console/save_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "support/temp_folder.h"

namespace hwtest {
namespace {

// An account that owns nothing of the test's: "nobody".
constexpr uid_t kOtherUser = 65534;

// Appends `bytes` through a file opened by OpenSaveFile, then closes it.
void Append(const SaveFile& file, std::string_view bytes) {
  ASSERT_GE(file.fd, 0) << file.error;
  EXPECT_EQ(write(file.fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(file.fd);
}

TEST(SaveFileTest, MayFollowLinksOfTheUserOrOfTheFoldersOwner) {
  struct Case {
    uid_t link_owner, folder_owner, user;
    bool follows;
  } const cases[] = {
      {1000, 0, 1000, true},      // the user's own link in /tmp
      {1000, 1000, 1000, true},   // in the user's own folder
      {0, 0, 1000, true},         // /dev/stdout: root's link in root's folder
      {1001, 1001, 1000, true},   // the owner of a folder decides what it holds
      {1001, 0, 1000, false},     // another user's link in /tmp
      {1001, 1002, 1000, false},  // another student's link in the teacher's shared folder
      {0, 1001, 1000, false},     // a link of root's in someone else's folder
      {1001, 0, 0, false},        // root too refuses a link that a user planted
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MayFollowLink(c.link_owner, c.folder_owner, c.user), c.follows)
        << c.link_owner << " " << c.folder_owner << " " << c.user;
  }
}

TEST(SaveFileTest, CreatesAMissingFileWithTheDefaultPermissions) {
  TempFolder folder;
  const std::string path = folder.Path("session.txt");
  const mode_t umask_before = umask(027);
  const SaveFile file = OpenSaveFile(path);
  umask(umask_before);
  EXPECT_FALSE(file.has_text);
  Append(file, "Saved.\n");
  struct stat status;
  ASSERT_EQ(stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadFile(path), "Saved.\n");
}

// Sessions collect in one file: what it held stays, byte for byte.
TEST(SaveFileTest, AppendsAndNeverTruncates) {
  TempFolder folder;
  const std::string path = folder.Path("session.txt");
  WriteFile(path, "First session.\n");
  const SaveFile file = OpenSaveFile(path);
  EXPECT_TRUE(file.has_text);
  Append(file, "Second.\n");
  EXPECT_EQ(ReadFile(path), "First session.\nSecond.\n");

  WriteFile(path, "");
  EXPECT_FALSE(OpenSaveFile(path).has_text);
}

// A link of the user's own leads where the user put it, also to a file not made yet; a
// relative target is read from the link's folder, as the system reads it.
TEST(SaveFileTest, FollowsTheUsersOwnLinks) {
  TempFolder folder;
  ASSERT_EQ(mkdir(folder.Path("work").c_str(), 0700), 0);
  ASSERT_EQ(symlink("work/notes.txt", folder.Path("link").c_str()), 0);
  ASSERT_EQ(symlink("link", folder.Path("link-to-link").c_str()), 0);
  Append(OpenSaveFile(folder.Path("link")), "One.\n");
  Append(OpenSaveFile(folder.Path("link-to-link")), "Two.\n");
  EXPECT_EQ(ReadFile(folder.Path("work/notes.txt")), "One.\nTwo.\n");
}

// Another user's link in a folder that is not theirs may have been planted to turn the
// transcript into a file of the user's: refused, and the file it leads to neither made nor
// written.
TEST(SaveFileTest, RefusesAnotherUsersLink) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a link to another user";
  TempFolder folder;
  const std::string victim = folder.Path("start-up-file");
  WriteFile(victim, "kept\n");
  for (const std::string& target : {victim, folder.Path("missing")}) {
    SCOPED_TRACE(target);
    const std::string link = folder.Path("planted");
    unlink(link.c_str());
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    ASSERT_EQ(lchown(link.c_str(), kOtherUser, kOtherUser), 0);
    const SaveFile file = OpenSaveFile(link);
    EXPECT_EQ(file.fd, -1);
    EXPECT_EQ(file.error, "a symbolic link that belongs to another user");
  }
  EXPECT_EQ(ReadFile(victim), "kept\n");
  EXPECT_NE(access(folder.Path("missing").c_str(), F_OK), 0);

  // The same holds for a link that a user's own link leads to.
  ASSERT_EQ(symlink(folder.Path("planted").c_str(), folder.Path("mine").c_str()), 0);
  EXPECT_EQ(OpenSaveFile(folder.Path("mine")).error,
            "a symbolic link that belongs to another user");

  // In a folder of that user's own, the link is theirs to set.
  const std::string theirs = folder.Path("theirs");
  ASSERT_EQ(mkdir(theirs.c_str(), 0755), 0);
  ASSERT_EQ(chown(theirs.c_str(), kOtherUser, kOtherUser), 0);
  ASSERT_EQ(symlink(victim.c_str(), (theirs + "/link").c_str()), 0);
  ASSERT_EQ(lchown((theirs + "/link").c_str(), kOtherUser, kOtherUser), 0);
  Append(OpenSaveFile(theirs + "/link"), "appended\n");
  EXPECT_EQ(ReadFile(victim), "kept\nappended\n");
}

struct RefusalCase {
  const char* name;
  std::string path;  // in the test's folder
  std::string error;
};

class SaveFileRefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(SaveFileRefusalTest, SaysWhy) {
  TempFolder folder;
  ASSERT_EQ(mkdir(folder.Path("folder").c_str(), 0700), 0);
  ASSERT_EQ(symlink("loop-b", folder.Path("loop-a").c_str()), 0);
  ASSERT_EQ(symlink("loop-a", folder.Path("loop-b").c_str()), 0);
  ASSERT_EQ(mkfifo(folder.Path("fifo").c_str(), 0600), 0);
  const auto start = std::chrono::steady_clock::now();
  const SaveFile file = OpenSaveFile(GetParam().path.empty() ? "" : folder.Path(GetParam().path));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << "it waited";
  EXPECT_EQ(file.fd, -1);
  EXPECT_EQ(file.error, GetParam().error);
  if (file.fd >= 0) close(file.fd);
}

INSTANTIATE_TEST_SUITE_P(
    Console, SaveFileRefusalTest,
    testing::Values(RefusalCase{"MissingFolder", "no-such-folder/session.txt",
                                "No such file or directory"},
                    RefusalCase{"EmptyName", "", "No such file or directory"},
                    RefusalCase{"Folder", "folder", "Is a directory"},
                    RefusalCase{"LinksInALoop", "loop-a", "Too many levels of symbolic links"},
                    // A FIFO that nobody reads would block the program before its first
                    // screen.
                    RefusalCase{"FifoWithoutReader", "fifo", "No such device or address"}),
    [](const testing::TestParamInfo<RefusalCase>& param_info) { return param_info.param.name; });

// A device such as /dev/full opens; its writes fail later, while the session runs.
TEST(SaveFileTest, OpensADevice) {
  const SaveFile file = OpenSaveFile("/dev/full");
  ASSERT_GE(file.fd, 0) << file.error;
  EXPECT_FALSE(file.has_text);
  // No write waits for a file that does not take it: a FIFO whose reader stopped reading.
  EXPECT_NE(fcntl(file.fd, F_GETFL) & O_NONBLOCK, 0);
  EXPECT_NE(fcntl(file.fd, F_GETFD) & FD_CLOEXEC, 0);
  close(file.fd);
}

TEST(SaveFileTest, TheMessageShowsTheNameSafely) {
  EXPECT_EQ(CannotSaveText("notes.txt", "Permission denied"),
            "cannot save to 'notes.txt': Permission denied");
  EXPECT_EQ(CannotSaveText("a\x1b[2J\nb\xff", "Is a directory"),
            "cannot save to 'a^[[2J^Jb\xef\xbf\xbd': Is a directory");
}

}  // namespace
}  // namespace hwtest
