// The floor of the piped batch, linked statically: it reads its standard input to the end in
// the program's blocks of 4096 bytes and writes the program's captured output to its standard
// output in the program's own writes, with nothing in between. File descriptor 3 holds the
// captured bytes, file descriptor 4 the size of every write as a 32-bit number.
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

namespace {

const char* MapWhole(int fd, std::size_t& size) {
  struct stat status;
  if (fstat(fd, &status) != 0) return nullptr;
  size = static_cast<std::size_t>(status.st_size);
  if (size == 0) return "";
  void* map = mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
  return map == MAP_FAILED ? nullptr : static_cast<const char*>(map);
}

}  // namespace

int main() {
  std::size_t output_size = 0;
  std::size_t sizes_size = 0;
  const char* output = MapWhole(3, output_size);
  const char* sizes = MapWhole(4, sizes_size);
  if (output == nullptr || sizes == nullptr) return 1;
  const std::size_t writes = sizes_size / sizeof(uint32_t);

  char block[4096];
  bool input_left = true;
  std::size_t offset = 0;
  for (std::size_t k = 0; k < writes || input_left; ++k) {
    if (input_left) input_left = read(STDIN_FILENO, block, sizeof block) > 0;
    if (k >= writes) continue;
    uint32_t size = 0;
    std::memcpy(&size, sizes + k * sizeof size, sizeof size);
    if (offset + size > output_size) return 1;
    if (write(STDOUT_FILENO, output + offset, size) != static_cast<ssize_t>(size)) return 1;
    offset += size;
  }
  return 0;
}
