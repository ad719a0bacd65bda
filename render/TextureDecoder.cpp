/*
 * Decodes pictures on a pool of threads and hands each caller a future for the result. A request
 * becomes a job in one deque under the mutex; a worker takes the front job, waits until its memory
 * fits, runs it without the lock and fulfils its promise. Without workers the same job runs at
 * once in the caller's thread.
 */
#include "render/TextureDecoder.h"

#include <utility>

#include "render/Texture.h"

TextureDecoder::TextureDecoder(unsigned workers) {
  for (unsigned i = 0; i < workers; ++i) threads.emplace_back([this] { Work(); });
}

TextureDecoder::~TextureDecoder() {
  {
    std::lock_guard<std::mutex> lock(mutex);
    stopping = true;
    jobs.clear();  // their futures report a broken promise; nobody waits on them any more
  }
  wake.notify_all();
  // A worker finishes the job it has in hand before it sees the stop, so this can last as long as
  // one decode.
  for (std::thread& t : threads) t.join();
}

TextureDecoder::Result TextureDecoder::Run(Job& job) {
  Result r;
  int queued = kQueued;
  // The exchange settles the race with Cancel: whoever first moves the state off kQueued wins. On
  // failure `queued` receives the value found, so only kCancelled drops the job.
  if (job.state && !job.state->compare_exchange_strong(queued, kStarted) && queued == kCancelled) {
    r.reason = "no longer wanted";
    return r;
  }
  if (job.source.valid()) {
    // The source had started (or finished) on a worker when this was asked
    // for, so waiting for it here cannot hold up the queue.
    try {
      r = job.source.get();
    } catch (const std::future_error&) {
      r.reason = "the decoder stopped";
      return r;
    }
  } else if (job.bytes) {
    r.ok = Texture::DecodeMemory(job.path, *job.bytes, r.pixels, r.width, r.height, r.reason);
    if (r.ok) Texture::Coverage(r.pixels, r.width, r.height, r.content, r.opaque);
  } else {
    r.ok = Texture::DecodeFile(job.path, r.pixels, r.width, r.height, r.reason);
    if (r.ok) Texture::Coverage(r.pixels, r.width, r.height, r.content, r.opaque);
  }
  // Level 2 turns 256 x 64 into 64 x 16; a failed picture is not touched.
  for (int l = 0; r.ok && l < job.level; ++l) Texture::Halve(r.pixels, r.width, r.height);
  return r;
}

bool TextureDecoder::Cancel(const State& state) {
  int queued = kQueued;
  return state && (state->compare_exchange_strong(queued, kCancelled) || queued == kCancelled);
}

std::future<TextureDecoder::Result> TextureDecoder::Decode(const std::string& path, Bytes bytes, int level,
                                                           State state, bool urgent, size_t pictureBytes) {
  // A 4 MiB picture holds 5 MiB when it is to be halved. An unknown size stays 0 and reserves
  // nothing.
  const size_t holds = level > 0 ? pictureBytes + pictureBytes / 4 : pictureBytes;
  return Queue(Job{path, std::move(bytes), level, {}, std::move(state), holds, {}}, urgent);
}

std::future<TextureDecoder::Result> TextureDecoder::Shrink(std::future<Result> picture, int levels, State state) {
  // Holding 0 bytes keeps this job out of Reserve: room taken here could be the room its source is
  // still waiting for.
  return Queue(Job{{}, {}, levels, std::move(picture), std::move(state), 0, {}}, true);
}

void TextureDecoder::Reserve(size_t bytes) {
  std::unique_lock<std::mutex> lock(mutex);
  // With 40 MiB reserved, a 10 MiB job waits, as 50 is over 48. A picture over the limit by itself
  // starts once nothing else is reserved.
  roomMade.wait(lock, [&] { return reserved == 0 || reserved + bytes <= kDecodingBytes; });
  reserved += bytes;
}

void TextureDecoder::Unreserve(size_t bytes) {
  {
    std::lock_guard<std::mutex> lock(mutex);
    reserved -= bytes;
  }
  // Waiters need different amounts, so all are woken to test their own.
  roomMade.notify_all();
}

std::future<TextureDecoder::Result> TextureDecoder::Queue(Job job, bool urgent) {
  // The future must be taken before the job, promise included, is moved into the deque.
  std::future<Result> result = job.promise.get_future();
  if (threads.empty()) {
    job.promise.set_value(Run(job));  // no workers: decode here
    return result;
  }
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (urgent) {
      jobs.push_front(std::move(job));
    } else {
      jobs.push_back(std::move(job));
    }
  }
  wake.notify_one();
  return result;
}

TextureDecoder::Load TextureDecoder::CurrentLoad() {
  std::lock_guard<std::mutex> lock(mutex);
  return {jobs.size(), running, reserved};
}

void TextureDecoder::Work() {
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(mutex);
      wake.wait(lock, [this] { return stopping || !jobs.empty(); });
      if (stopping) return;
      job = std::move(jobs.front());
      jobs.pop_front();
      ++running;
    }
    // A job called off meanwhile skips the wait: Run drops it at once.
    const bool waits = job.holds > 0 && !(job.state && job.state->load() == kCancelled);
    if (waits) Reserve(job.holds);
    Result result = Run(job);
    if (waits) Unreserve(job.holds);
    job.promise.set_value(std::move(result));
    std::lock_guard<std::mutex> lock(mutex);
    --running;
  }
}
