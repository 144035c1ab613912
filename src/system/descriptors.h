// Reading and writing whole buffers on descriptors that may be non-blocking or interrupted, and
// the guard that keeps the program's own files off the standard descriptors, which main() runs
// before anything else in every mode. Plain system calls; errors come back as false or -1.
#ifndef HW_SYSTEM_DESCRIPTORS_H_
#define HW_SYSTEM_DESCRIPTORS_H_

#include <sys/types.h>

#include <cstddef>
#include <string_view>

// Writes every byte, waiting on a descriptor that the parent left non-blocking; false on an
// error, with errno set.
bool WriteAll(int fd, std::string_view bytes);

// Reads up to `size` bytes: 0 at the end, -1 on an error (errno set).
ssize_t ReadSome(int fd, char* buffer, std::size_t size);

// Puts /dev/null on each of descriptors 0, 1 and 2 that is closed, open the wrong way round
// (standard input for writing, the outputs for reading), so that no file the program opens
// later (a saved session, a table's spool) can take one of them, and a closed input or output
// fails its first read or write with EBADF instead of reading or writing that file. Call it
// once, before the process opens anything.
void OccupyClosedStandardDescriptors();

#endif  // HW_SYSTEM_DESCRIPTORS_H_
