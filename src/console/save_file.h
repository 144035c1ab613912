// The file that keeps the transcript of a session (--save): opened for appending and never
// truncated, created with the user's default permissions, and never reached through a symbolic
// link that another user could have planted in a shared folder.
#ifndef HW_CONSOLE_SAVE_FILE_H_
#define HW_CONSOLE_SAVE_FILE_H_

#include <sys/types.h>

#include <string>
#include <string_view>

struct SaveFile {
  int fd = -1;            // open for appending (close-on-exec); -1 when it could not be opened
  bool has_text = false;  // a regular file that held text already
  std::string error;      // with fd -1: why, as a reason after "cannot save to 'FILE': "
};

// Opens `path` for appending, creating it when it is missing. A symbolic link as its last part
// is followed only when MayFollowLink allows it, and each link that it leads to again; the
// folders on the way are those the user named. A FIFO without a reader is an error, not a wait.
SaveFile OpenSaveFile(const std::string& path);

// Whether a symbolic link may be followed: it belongs to the user, or to the owner of the folder
// that holds it, who decides what that folder holds anyway. Anyone else's link may have been
// put in a shared folder to turn the transcript into a file of the user's (a shell's start-up
// file, say).
bool MayFollowLink(uid_t link_owner, uid_t folder_owner, uid_t user);

// "cannot save to 'FILE': REASON", the name in its printable form so that no byte of it can act
// on the terminal that shows the message.
std::string CannotSaveText(std::string_view path, std::string_view reason);

#endif  // HW_CONSOLE_SAVE_FILE_H_
