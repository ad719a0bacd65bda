/*
 * Keeps each clip's small frame queue filled ahead of playback, on worker threads or, with none,
 * inside CreateClip and Update. One mutex covers the clip list and the clips' playback state; a
 * worker sets `busy` under it and then decodes unlocked, so `busy` is what reserves a clip's
 * decoder. `wake` tells workers there may be work, and `idle` tells waiting threads that a clip
 * has been put down.
 */
#include "platform/VideoPlayer.h"

#include <algorithm>
#include <utility>

#include "platform/PlatformLog.h"
#include "platform/PathResolver.h"

VideoPlayer::VideoPlayer(int workerThreads, std::function<void()> beforeDecode)
    : beforeDecode(std::move(beforeDecode)) {
  for (int i = 0; i < workerThreads; ++i) workers.emplace_back(&VideoPlayer::WorkerLoop, this);
}

VideoPlayer::~VideoPlayer() {
  {
    // Set under the lock so that a worker between its `stopping` test and its wait cannot miss the
    // notification and block the join.
    std::lock_guard<std::mutex> guard(lock);
    stopping = true;
  }
  wake.notify_all();
  for (std::thread& worker : workers) worker.join();
  clips.clear();
}

VideoClip* VideoPlayer::CreateClip(const std::string& file) {
  std::unique_ptr<VideoClip> clip(new VideoClip(lock, wake, workers.empty() ? nullptr : &idle, file));
  // The clip is not shared yet, so its headers are read without the lock.
  bool playable = false;
  const std::optional<std::string> path = PathResolver::Instance().Resolve(file);
  if (!path) {
    PLATFORM_LOG(LOG_ERROR, "Video file not found: " << file);
  } else {
    std::string why;
    if (clip->decoder.Open(*path, why)) {
      playable = true;
      clip->width = clip->decoder.Width();
      clip->height = clip->decoder.Height();
      clip->frameDuration = clip->decoder.FrameDuration();
    } else {
      PLATFORM_LOG(LOG_ERROR, "Cannot play video " << file << ": " << why);
    }
  }
  VideoClip* result = clip.get();
  {
    std::lock_guard<std::mutex> guard(lock);
    clip->finished = !playable;
    clips.push_back(std::move(clip));
    // The first frame is due at once, before any update.
    if (workers.empty()) Fill(*result);
  }
  wake.notify_all();
  return result;
}

void VideoPlayer::DestroyClip(VideoClip* clip) {
  // Declared outside the locked scope, so the clip is destroyed after the mutex is released.
  std::unique_ptr<VideoClip> gone;
  {
    std::unique_lock<std::mutex> guard(lock);
    const auto it = std::find_if(clips.begin(), clips.end(),
                                 [clip](const std::unique_ptr<VideoClip>& c) { return c.get() == clip; });
    if (it == clips.end()) return;
    clip->finished = true;  // no worker picks it up again
    idle.wait(guard, [clip] { return !clip->busy; });
    gone = std::move(*it);
    clips.erase(it);
  }
}

size_t VideoPlayer::ClipCount() const {
  std::lock_guard<std::mutex> guard(lock);
  return clips.size();
}

void VideoPlayer::Update(double dt) {
  std::lock_guard<std::mutex> guard(lock);
  for (const std::unique_ptr<VideoClip>& clip : clips) {
    clip->time += dt;
    // Dropping late frames makes room in the queue, which is why refilling or waking the workers
    // comes afterwards.
    clip->DropLate();
    // Reported here, on the game thread, once the decoder has run out.
    if (clip->finished && !clip->busy && !clip->reported && clip->decoder.CutShort()) {
      clip->reported = true;
      PLATFORM_LOG(LOG_WARNING, "Video " << clip->fileName << " is cut short; it ends at its last whole picture");
    }
  }
  if (workers.empty()) {
    for (const std::unique_ptr<VideoClip>& clip : clips) Fill(*clip);
  } else {
    wake.notify_all();
  }
}

void VideoPlayer::Fill(VideoClip& clip) {
  while (!clip.finished && clip.queue.size() < kQueueCapacity) {
    VideoFrame frame;
    const bool decoded = clip.DecodeOne(frame, clip.time);
    // FrameIndex() is -1 until a first picture is decoded. With the last picture at 2.0 s and a
    // duration of 0.04 s, the clip ends at 2.04 s.
    if (clip.decoder.FrameIndex() >= 0) clip.endTime = clip.decoder.FrameTime() + clip.frameDuration;
    if (decoded) {
      clip.queue.push_back(std::move(frame));
    } else {
      clip.finished = true;
    }
  }
}

VideoClip* VideoPlayer::FindWork() {
  // The caller holds the lock. Earlier clips go first; a later one gets its turn when those before
  // it are full, busy or finished.
  for (const std::unique_ptr<VideoClip>& clip : clips) {
    if (!clip->busy && !clip->finished && clip->queue.size() < kQueueCapacity) return clip.get();
  }
  return nullptr;
}

void VideoPlayer::WorkerLoop() {
  std::unique_lock<std::mutex> guard(lock);
  while (!stopping) {
    VideoClip* clip = FindWork();
    if (!clip) {
      wake.wait(guard);
      continue;
    }
    clip->busy = true;
    // Copied while locked, because Update may change the clip's time during the decode.
    const double now = clip->time;
    guard.unlock();
    if (beforeDecode) beforeDecode();
    VideoFrame frame;
    const bool decoded = clip->DecodeOne(frame, now);
    guard.lock();
    clip->busy = false;
    // The lock is still held, so a woken DestroyClip cannot delete the clip before the result
    // below is stored.
    idle.notify_all();
    if (clip->decoder.FrameIndex() >= 0) clip->endTime = clip->decoder.FrameTime() + clip->frameDuration;
    if (decoded) {
      clip->queue.push_back(std::move(frame));
    } else {
      clip->finished = true;
    }
  }
}
