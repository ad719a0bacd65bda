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
  for (std::thread& t : threads) t.join();
}

TextureDecoder::Result TextureDecoder::Run(const Job& job) {
  Result r;
  r.ok = job.bytes.empty() ? Texture::DecodeFile(job.path, r.pixels, r.width, r.height, r.reason)
                           : Texture::DecodeMemory(job.path, job.bytes, r.pixels, r.width, r.height, r.reason);
  if (r.ok) Texture::Coverage(r.pixels, r.width, r.height, r.content, r.opaque);
  for (int l = 0; r.ok && l < job.level; ++l) Texture::Halve(r.pixels, r.width, r.height);
  return r;
}

std::future<TextureDecoder::Result> TextureDecoder::Decode(const std::string& path, std::vector<uint8_t> bytes,
                                                           int level) {
  Job job{path, std::move(bytes), level, {}};
  std::future<Result> result = job.promise.get_future();
  if (threads.empty()) {
    job.promise.set_value(Run(job));  // no workers: decode here
    return result;
  }
  {
    std::lock_guard<std::mutex> lock(mutex);
    jobs.push_back(std::move(job));
  }
  wake.notify_one();
  return result;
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
    }
    job.promise.set_value(Run(job));
  }
}
