#pragma once
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/VideoClip.h"

// Plays Ogg Theora movies as RGBA frames on the clock that Update advances.
// Worker threads decode ahead into a small queue per clip, and a clip asked
// for its frame waits for them when they fall behind, so what is shown at a
// given playback time never depends on the machine's speed. With no worker,
// Update decodes on the calling thread. Everything public is for the game
// thread.
class VideoPlayer {
 public:
  static constexpr size_t kQueueCapacity = 6;

  // `beforeDecode`, when given, runs on a worker before each picture it
  // decodes (tests hold the worker back with it).
  explicit VideoPlayer(int workerThreads = 1, std::function<void()> beforeDecode = nullptr);
  ~VideoPlayer();  // stops and joins the workers, deletes the clips
  VideoPlayer(const VideoPlayer&) = delete;
  VideoPlayer& operator=(const VideoPlayer&) = delete;

  // A clip for a data-folder file. A file that is missing or cannot be decoded
  // is logged once and gives a clip that is already done, of size 0 x 0.
  VideoClip* CreateClip(const std::string& file);
  // Deletes a clip of this player with its queued frames, after a worker
  // decoding it has finished its frame. Unknown clips are left alone.
  void DestroyClip(VideoClip* clip);
  size_t ClipCount() const;

  // Advances every clip's playback time by dt seconds.
  void Update(double dt);

  int WorkerThreads() const { return static_cast<int>(workers.size()); }

 private:
  void WorkerLoop();
  VideoClip* FindWork();
  void Fill(VideoClip& clip);  // zero-thread mode: decode up to the queue bound

  mutable std::mutex lock;
  std::condition_variable wake;
  std::condition_variable idle;  // a worker has put a clip down, with a picture more or at its end
  bool stopping = false;
  std::vector<std::unique_ptr<VideoClip>> clips;
  std::vector<std::thread> workers;
  const std::function<void()> beforeDecode;
};
