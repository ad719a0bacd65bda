// Sound files from arbitrary bytes, loaded whole and as a stream: each loads
// or is refused without throwing, and mixing a second of it (looping, so a
// stream seeks back to the start) reads only frames that exist.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/AudioChannel.h"
#include "platform/AudioMixer.h"
#include "platform/AudioSound.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {
AudioMixer* Mixer() {
  static AudioMixer* mixer = [] {
    AudioMixer* m = nullptr;
    AudioMixer::Create(&m);
    m->Init(4);
    return m;
  }();
  return mixer;
}

void PlayFor(AudioMixer& mixer, AudioSound* sound) {
  AudioChannel channel;
  if (mixer.PlaySound(AUDIO_CHANNEL_FREE, sound, false, &channel) != AUDIO_OK) return;
  channel.SetLoopCount(-1);
  std::vector<float> out(2 * 4410);
  for (int i = 0; i < 10; ++i) mixer.Mix(out.data(), 4410);
  channel.Stop();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::DataFolder();
  AudioMixer& mixer = *Mixer();
  const std::string name = fuzz::WriteInput(data, size, "fuzz_sound");
  for (const bool stream : {false, true}) {
    AudioSound* sound = nullptr;
    const AudioResult made = stream ? mixer.CreateStream(name, AUDIO_LOOP_NORMAL, &sound)
                                    : mixer.CreateSound(name, AUDIO_LOOP_NORMAL, &sound);
    if (made != AUDIO_OK) continue;
    if (!sound || sound->Frames() <= 0) std::abort();
    PlayFor(mixer, sound);
    sound->Release();
  }
  return 0;
}

// libsndfile loses a Vorbis header record on some broken files; that leak is
// the library's own.
extern "C" const char* __lsan_default_suppressions() { return "leak:libvorbis.so\nleak:libsndfile.so\n"; }
