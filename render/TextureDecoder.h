#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <future>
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

  explicit TextureDecoder(unsigned workers);
  ~TextureDecoder();
  TextureDecoder(const TextureDecoder&) = delete;
  TextureDecoder& operator=(const TextureDecoder&) = delete;

  // The decoded file, once a worker has got to it, halved `level` times (as
  // that level of its mipmap chain). `path` is a resolved path; `bytes`, when
  // given, are the file's already read contents.
  std::future<Result> Decode(const std::string& path, std::vector<uint8_t> bytes = {}, int level = 0);

 private:
  struct Job {
    std::string path;
    std::vector<uint8_t> bytes;
    int level = 0;
    std::promise<Result> promise;
  };
  static Result Run(const Job& job);
  void Work();

  std::mutex mutex;
  std::condition_variable wake;
  std::deque<Job> jobs;
  bool stopping = false;
  std::vector<std::thread> threads;
};
