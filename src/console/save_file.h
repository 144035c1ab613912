// The file that keeps the transcript of a session (--save): opened for appending and never
// truncated, created with the user's default permissions, never reached through a symbolic link
// that another user could have planted in a shared folder, and written without ever waiting for
// a reader that does not read (a FIFO, a pipe).
#ifndef HW_CONSOLE_SAVE_FILE_H_
#define HW_CONSOLE_SAVE_FILE_H_

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

struct SaveFile {
  int fd = -1;            // open for appending, non-blocking (close-on-exec); -1: not opened
  bool has_text = false;  // a regular file that held text already
  std::string error;      // with fd -1: why, as a reason after "cannot save to 'FILE': "
};

// Opens `path` for appending, creating it when it is missing. A symbolic link as its last part
// is followed only when MayFollowLink allows it, and each link that it leads to again; the
// folders on the way are those the user named. A FIFO without a reader is an error, not a wait.
// The descriptor stays non-blocking, its own and no one else's: a write never waits.
SaveFile OpenSaveFile(const std::string& path);

// What a write that does not wait took: the bytes written, and why it stopped short.
struct WriteTaken {
  std::size_t bytes = 0;
  int error = 0;  // 0: all written; EAGAIN: the file takes no more for now; else the errno
};

// Writes what `fd` takes of `bytes` at once.
WriteTaken WriteWithoutWaiting(int fd, std::string_view bytes);

// Waits at most `timeout_ms` milliseconds for `fd` to take more; whether it does.
bool WaitToWrite(int fd, int timeout_ms);

// Whether a symbolic link may be followed: it belongs to the user, or to the owner of the folder
// that holds it, who decides what that folder holds anyway. Anyone else's link may have been
// put in a shared folder to turn the transcript into a file of the user's (a shell's start-up
// file, say).
bool MayFollowLink(uid_t link_owner, uid_t folder_owner, uid_t user);

// "cannot save to 'FILE': REASON", the name in its printable form so that no byte of it can act
// on the terminal that shows the message.
std::string CannotSaveText(std::string_view path, std::string_view reason);

#endif  // HW_CONSOLE_SAVE_FILE_H_
