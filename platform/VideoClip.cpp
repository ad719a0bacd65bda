#include "platform/VideoClip.h"

#include <utility>

namespace {
// Frame times come from divisions; compare with a little slack so a frame due
// at exactly the playback time counts as due.
constexpr double kTimeSlack = 1e-9;
}  // namespace

VideoClip::VideoClip(std::mutex& lock, std::condition_variable& wake, std::condition_variable* workerIdle,
                     std::string fileName)
    : lock(lock), wake(wake), workerIdle(workerIdle), fileName(std::move(fileName)) {}

const VideoFrame* VideoClip::NextFrame() {
  std::unique_lock<std::mutex> guard(lock);
  CatchUp(guard);
  // Frames the worker queued since the last update may already be superseded.
  bool dropped = false;
  while (queue.size() >= 2 && queue[1].time <= time + kTimeSlack) {
    queue.pop_front();
    dropped = true;
  }
  if (dropped) wake.notify_all();
  if (queue.empty() || queue.front().time > time + kTimeSlack) return nullptr;
  return &queue.front();
}

void VideoClip::PopFrame() {
  std::lock_guard<std::mutex> guard(lock);
  if (queue.empty() || queue.front().time > time + kTimeSlack) return;
  queue.pop_front();
  wake.notify_all();
}

bool VideoClip::IsDone() {
  std::unique_lock<std::mutex> guard(lock);
  CatchUp(guard);
  return finished && queue.empty() && time + kTimeSlack >= endTime;
}

double VideoClip::Time() const {
  std::lock_guard<std::mutex> guard(lock);
  return time;
}

size_t VideoClip::QueuedFrames() const {
  std::lock_guard<std::mutex> guard(lock);
  return queue.size();
}

bool VideoClip::Late(double frameTime, double now) const {
  return frameTime + frameDuration <= now + kTimeSlack;
}

void VideoClip::DropLate() {
  bool dropped = false;
  while (!queue.empty() && Late(queue.front().time, time)) {
    queue.pop_front();
    dropped = true;
  }
  if (dropped) wake.notify_all();
}

void VideoClip::CatchUp(std::unique_lock<std::mutex>& guard) {
  DropLate();
  if (!workerIdle) return;
  // While the last decoded picture is already over, the frame due now (or the
  // end) is not known yet: the worker is behind the game's clock.
  while (!finished && endTime <= time + kTimeSlack) {
    wake.notify_all();
    workerIdle->wait(guard);
    DropLate();
  }
}

bool VideoClip::DecodeOne(VideoFrame& out, double now) {
  // Late pictures must still be decoded (later ones build on them) but are not
  // converted or queued.
  while (decoder.Advance()) {
    if (Late(decoder.FrameTime(), now)) continue;
    decoder.Convert(out);
    return true;
  }
  return false;
}
