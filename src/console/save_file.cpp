#include "console/save_file.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "text/screen_text.h"

namespace {

// Links that lead to links again are followed this many times at most, as the system itself
// gives up on a chain.
constexpr int kMostLinks = 8;

// Not O_TRUNC: an earlier session's transcript stays. O_NONBLOCK, so that a FIFO without a
// reader is an error rather than a wait before the first screen, and a reader that stops
// reading never holds up the dialogue; the open file is the program's own, shared with no
// parent. O_NOCTTY so that a terminal named as the file never becomes the program's own.
constexpr int kOpenFlags =
    O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
// Read and write for all, less what the user's umask takes away.
constexpr mode_t kDefaultPermissions = 0666;

SaveFile Refused(std::string reason) {
  SaveFile file;
  file.error = std::move(reason);
  return file;
}

SaveFile RefusedFor(int error_number) { return Refused(std::strerror(error_number)); }

// The folder that holds the last part of `path`.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool SameLink(const struct stat& a, const struct stat& b) {
  return S_ISLNK(b.st_mode) && a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_uid == b.st_uid;
}

SaveFile Opened(int fd) {
  SaveFile file;
  file.fd = fd;
  struct stat status;
  file.has_text = fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0;
  return file;
}

}  // namespace

bool MayFollowLink(uid_t link_owner, uid_t folder_owner, uid_t user) {
  return link_owner == user || link_owner == folder_owner;
}

SaveFile OpenSaveFile(const std::string& path) {
  std::string current = path;
  for (int hops = 0;; ++hops) {
    int fd;
    do {
      fd = open(current.c_str(), kOpenFlags, kDefaultPermissions);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0) return Opened(fd);
    if (errno != ELOOP || hops == kMostLinks) return RefusedFor(errno);

    // The last part is a symbolic link (or the folders on the way loop, which lstat tells).
    struct stat link;
    if (lstat(current.c_str(), &link) != 0) return RefusedFor(errno);
    if (!S_ISLNK(link.st_mode)) return RefusedFor(ELOOP);
    const std::string folder = FolderOf(current);
    struct stat holder;
    if (stat(folder.c_str(), &holder) != 0) return RefusedFor(errno);
    if (!MayFollowLink(link.st_uid, holder.st_uid, geteuid())) {
      return Refused("a symbolic link that belongs to another user");
    }
    char target[PATH_MAX];
    const ssize_t length = readlink(current.c_str(), target, sizeof target);
    if (length < 0) return RefusedFor(errno);
    if (length == 0) return RefusedFor(ENOENT);
    if (static_cast<std::size_t>(length) == sizeof target) return RefusedFor(ENAMETOOLONG);
    // A link cannot change: the same one still there means that the target read is the one of
    // the link whose owner was checked, not of one put in its place meanwhile.
    struct stat again;
    if (lstat(current.c_str(), &again) != 0 || !SameLink(link, again)) {
      return Refused("the symbolic link changed while it was opened");
    }
    const std::string next(target, static_cast<std::size_t>(length));
    current = next.front() == '/' ? next : folder + "/" + next;
  }
}

WriteTaken WriteWithoutWaiting(int fd, std::string_view bytes) {
  WriteTaken taken;
  while (taken.bytes < bytes.size()) {
    const ssize_t written = write(fd, bytes.data() + taken.bytes, bytes.size() - taken.bytes);
    if (written < 0) {
      if (errno == EINTR) continue;
      taken.error = errno == EWOULDBLOCK ? EAGAIN : errno;
      break;
    }
    taken.bytes += static_cast<std::size_t>(written);
  }
  return taken;
}

bool WaitToWrite(int fd, int timeout_ms) {
  struct pollfd ready = {fd, POLLOUT, 0};
  int result;
  do {
    result = poll(&ready, 1, timeout_ms);
  } while (result < 0 && errno == EINTR);
  return result > 0;
}

std::string CannotSaveText(std::string_view path, std::string_view reason) {
  return "cannot save to '" + PrintableForm(path) + "': " + std::string(reason);
}
