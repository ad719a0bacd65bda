// Movie files from arbitrary bytes: the decoder opens or says why not, and
// decodes and converts every picture it finds (up to a few hundred) within
// the size it announced.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/VideoDecoder.h"
#include "platform/VideoFrame.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::DataFolder() + "/" + fuzz::WriteInput(data, size, "fuzz.ogv");
  VideoDecoder decoder;
  std::string why;
  if (!decoder.Open(path, why)) {
    if (why.empty()) std::abort();
    return 0;
  }
  VideoFrame frame;
  for (int i = 0; i < 300 && decoder.Advance(); ++i) {
    decoder.Convert(frame);
    if (frame.width != decoder.Width() || frame.height != decoder.Height() ||
        frame.pixels.size() != static_cast<size_t>(frame.width) * frame.height * 4) {
      std::abort();
    }
  }
  return 0;
}
