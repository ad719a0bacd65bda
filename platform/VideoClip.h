#pragma once
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>

#include "platform/VideoDecoder.h"
#include "platform/VideoFrame.h"

class VideoPlayer;

// One movie being played: its decoder, the frames decoded ahead of time and
// the playback clock. Made and owned by a VideoPlayer; the game thread calls
// the public operations, the player's worker fills the queue.
class VideoClip {
 public:
  int Width() const { return width; }
  int Height() const { return height; }

  // The frame due at the current playback time, or null while none is due or
  // it was popped already. Waits for the worker while it is behind, so the
  // answer depends on the playback time only. Stays valid until PopFrame, the
  // next NextFrame or the player's next Update.
  const VideoFrame* NextFrame();
  // Drops the frame NextFrame handed out.
  void PopFrame();
  // True once every frame has been shown for its time, and at once for a clip
  // whose file could not be played. Waits for the worker as NextFrame does.
  bool IsDone();

  // Playback time in seconds.
  double Time() const;
  size_t QueuedFrames() const;

 private:
  friend class VideoPlayer;
  VideoClip(std::mutex& lock, std::condition_variable& wake, std::condition_variable* workerIdle, std::string fileName);

  bool Late(double frameTime, double now) const;
  // Drops late frames and, with a worker, waits until it has decoded up to the
  // playback time or to the end. Caller holds the lock in `guard`.
  void CatchUp(std::unique_lock<std::mutex>& guard);
  // Drops queued frames whose show time is over. Caller holds the lock.
  void DropLate();
  // Decodes the next frame that is not late yet at `now`; false at the end.
  // Runs without the lock: only one thread decodes a clip at a time.
  bool DecodeOne(VideoFrame& out, double now);

  std::mutex& lock;
  std::condition_variable& wake;  // tells the workers a queue slot came free
  // The player's signal that a worker has put a clip down after a picture;
  // null when it has no worker and its update decodes on the game thread.
  std::condition_variable* workerIdle;
  std::string fileName;
  VideoDecoder decoder;
  int width = 0;
  int height = 0;
  double frameDuration = 0.0;

  // Shared with the worker, under `lock`.
  std::deque<VideoFrame> queue;
  double time = 0.0;
  double endTime = 0.0;   // when the last decoded picture stops showing, 0 before the first
  bool finished = true;   // the decoder has nothing more
  bool busy = false;      // a worker is decoding this clip
  bool reported = false;  // a cut-short file has been reported
};
