#pragma once
#include <atomic>
#include <cstddef>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Decodes image files on worker threads, so that the pictures of a level are
// decoded side by side while the main thread goes on building the level and
// only waits (without working) when it first draws one.
class TextureDecoder {
 public:
  struct Result {
    std::vector<uint8_t> pixels;  // RGBA8 rows, row 0 at the top
    int width = 0;
    int height = 0;
    bool ok = false;
    std::string reason;
    // Where the picture is not fully transparent (left, top, right, bottom,
    // as fractions of its sides; all zero when nothing shows), and whether
    // every pixel is fully opaque.
    float content[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    bool opaque = false;
  };
  using Bytes = std::shared_ptr<const std::vector<uint8_t>>;
  // A job's state, shared with whoever asked for it: a queued job can be
  // called off (Cancel) until a worker starts it.
  enum : int { kQueued, kStarted, kCancelled };
  using State = std::shared_ptr<std::atomic<int>>;
  static State NewState() { return std::make_shared<std::atomic<int>>(kQueued); }
  // True when the job had not started; it then never will.
  static bool Cancel(const State& state);

  explicit TextureDecoder(unsigned workers);
  ~TextureDecoder();
  TextureDecoder(const TextureDecoder&) = delete;
  TextureDecoder& operator=(const TextureDecoder&) = delete;

  // The decoded file, once a worker has got to it, halved `level` times (as
  // that level of its mipmap chain). `path` is a resolved path; `bytes`, when
  // given, are the file's already read contents (then the file is not read).
  // An urgent job goes before every queued one: a picture a frame waits for.
  // `pictureBytes` is the decoded size (width x height x 4) when known.
  std::future<Result> Decode(const std::string& path, Bytes bytes = {}, int level = 0, State state = {},
                             bool urgent = false, size_t pictureBytes = 0);
  // Decoding holds the picture once (its rows go straight into the pixels
  // kept) and a quarter more while it is halved: jobs start while what the
  // running ones hold stays within this, and one alone always may.
  static constexpr size_t kDecodingBytes = 48u << 20;
  // The picture of an earlier job that has started, halved `levels` more
  // times on a worker (urgent: it waits only for that job).
  std::future<Result> Shrink(std::future<Result> picture, int levels, State state = {});
  // What the workers have on hand at this moment, for a stall's breakdown.
  struct Load {
    size_t queued = 0;    // jobs no worker has taken
    size_t running = 0;   // jobs taken, waiting for room or decoding
    size_t reserved = 0;  // bytes the decoding ones hold
  };
  Load CurrentLoad();

 private:
  struct Job {
    std::string path;
    Bytes bytes;
    int level = 0;
    std::future<Result> source;  // valid for a Shrink
    State state;
    size_t holds = 0;  // what decoding it holds at most
    std::promise<Result> promise;
  };
  static Result Run(Job& job);
  // Waits until the job's decoding fits beside the running ones.
  void Reserve(size_t bytes);
  void Unreserve(size_t bytes);
  std::future<Result> Queue(Job job, bool urgent);
  void Work();

  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable roomMade;
  std::deque<Job> jobs;
  size_t reserved = 0;
  size_t running = 0;
  bool stopping = false;
  std::vector<std::thread> threads;
};
