/*
 * Hands buffers from the calling thread to a writing thread through a bounded queue, and reports
 * the first write error once that thread has been joined.
 */
#include "table/background_writer.h"

#include <cerrno>
#include <utility>

#include "system/descriptors.h"

BackgroundWriter::BackgroundWriter(int fd) : fd_(fd), thread_([this] { Work(); }) {}

void BackgroundWriter::Write(std::string bytes) {
  std::unique_lock<std::mutex> lock(mutex_);
  room_.wait(lock, [this] { return queue_.size() < kQueued; });
  queue_.push_back(std::move(bytes));
  lock.unlock();
  ready_.notify_one();
}

bool BackgroundWriter::Drain() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the mutex, so that Work cannot test the condition, miss the change and then sleep
    // through the notification.
    closing_ = true;
  }
  ready_.notify_one();
  if (thread_.joinable()) thread_.join();
  if (error_ != 0) errno = error_;
  return error_ == 0;
}

void BackgroundWriter::Work() {
  for (;;) {
    std::string bytes;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      ready_.wait(lock, [this] { return closing_ || !queue_.empty(); });
      // Only the queue is tested here, so buffers still waiting at closing are taken first.
      if (queue_.empty()) return;
      bytes = std::move(queue_.front());
      queue_.pop_front();
    }
    room_.notify_one();
    // After a failure the rest is dropped; the error is reported once, at the end.
    if (error_ == 0 && !WriteAll(fd_, bytes)) error_ = errno;
  }
}
