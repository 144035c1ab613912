// Writes buffers to a descriptor in order on a thread of its own, so that the thread that fills
// them goes on meanwhile (with several processors the collecting thread sets the pace, and its
// writes are most of its work). At most a few buffers wait: memory stays bounded.
#ifndef HW_TABLE_BACKGROUND_WRITER_H_
#define HW_TABLE_BACKGROUND_WRITER_H_

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

class BackgroundWriter {
 public:
  explicit BackgroundWriter(int fd);
  BackgroundWriter(const BackgroundWriter&) = delete;
  BackgroundWriter& operator=(const BackgroundWriter&) = delete;
  ~BackgroundWriter() { Drain(); }

  // Queues `bytes`, waiting while the queue is full.
  void Write(std::string bytes);

  // Waits until every buffer has been written and ends the thread; false when a write failed,
  // with errno set as that write left it.
  bool Drain();

 private:
  static constexpr std::size_t kQueued = 8;

  void Work();

  int fd_;
  int error_ = 0;  // written by the thread, read after it has ended
  std::mutex mutex_;
  std::condition_variable ready_;
  std::condition_variable room_;
  std::deque<std::string> queue_;
  bool closing_ = false;
  std::thread thread_;  // last: it starts once everything else is ready
};

#endif  // HW_TABLE_BACKGROUND_WRITER_H_
