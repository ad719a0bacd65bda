/*
 * Plays sounds through a fixed set of voices. After Create and Init, sounds are loaded and
 * PlaySound ties one to a voice and fills in a handle; the SDL callback then mixes the voices, or
 * Update moves them on when there is no device. The mixer owns sounds and groups, so the pointers
 * it gives out end with ReleaseSound or Close. Slow work such as decoding and closing files for a
 * released sound is kept outside the mutex, which the audio callback also needs.
 */
#include "platform/AudioMixer.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/Logger.h"
#include "platform/AudioChannelGroup.h"
#include "platform/AudioSound.h"
#include "platform/DataFile.h"
#include "platform/PathResolver.h"
#include "platform/PlatformWindow.h"

const char* AudioErrorString(AudioResult result) {
  switch (result) {
    case AUDIO_OK: return "No errors.";
    case AUDIO_ERR_UNINITIALIZED: return "The audio system has not been initialised.";
    case AUDIO_ERR_INITIALIZED: return "The audio system is already initialised.";
    case AUDIO_ERR_FILE_NOT_FOUND: return "File not found.";
    case AUDIO_ERR_FORMAT: return "Unsupported or undecodable audio file.";
    case AUDIO_ERR_INVALID_PARAM: return "An invalid parameter was passed to this function.";
    case AUDIO_ERR_INVALID_HANDLE: return "An invalid object handle was used.";
    case AUDIO_ERR_INVALID_POSITION: return "An invalid seek position was passed to this function.";
  }
  // Reached by a value that is no enumerator, such as a cast integer.
  return "Unknown error.";
}

AudioResult AudioMixer::Create(AudioMixer** out) {
  if (!out) return AUDIO_ERR_INVALID_PARAM;
  *out = new AudioMixer();
  return AUDIO_OK;
}

AudioMixer::~AudioMixer() { Close(); }

// Matches the new in Create; the pointer is dead once this returns.
AudioResult AudioMixer::Release() {
  delete this;
  return AUDIO_OK;
}

AudioResult AudioMixer::GetVersion(unsigned* version) const {
  if (!version) return AUDIO_ERR_INVALID_PARAM;
  *version = AUDIO_VERSION;
  return AUDIO_OK;
}

AudioResult AudioMixer::Init(int maxVoices) {
  if (maxVoices <= 0) return AUDIO_ERR_INVALID_PARAM;
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (initialised) return AUDIO_ERR_INITIALIZED;
    // The voices are in place before the device opens, so the first callback finds the full set.
    // Their number then stays fixed until Close.
    voices.assign(static_cast<size_t>(maxVoices), AudioVoice{});
    initialised = true;
  }
  // No device is no error: the mixer then runs silently.
  if (!PlatformHeadless()) OpenDevice();
  return AUDIO_OK;
}

// Each failure leaves device at 0, the value by which Update and IsSilent recognise silent
// running.
void AudioMixer::OpenDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    KB_LOG(LOG_WARNING, "Audio: no audio driver (" << SDL_GetError() << "), running silently");
    return;
  }
  SDL_AudioSpec want{};
  want.freq = kOutputRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &AudioMixer::DeviceCallback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to the hardware, we always mix float stereo at 44100.
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id == 0) {
    KB_LOG(LOG_WARNING, "Audio: cannot open the audio device (" << SDL_GetError() << "), running silently");
    // Balances the SDL_InitSubSystem above, since Close only does so for an open device.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  device = id;
  // SDL opens a device paused, so callbacks start from here.
  SDL_PauseAudioDevice(device, 0);
}

void AudioMixer::DeviceCallback(void* user, uint8_t* stream, int len) {
  auto* mixer = static_cast<AudioMixer*>(user);
  // Mix adds to what the buffer holds, so it has to start from silence. The length is in bytes:
  // 8192 bytes are 1024 stereo frames of 8 bytes each.
  std::memset(stream, 0, static_cast<size_t>(len));
  mixer->Mix(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
}

void AudioMixer::Mix(float* out, int frames) {
  std::lock_guard<std::mutex> lock(mutex);
  MixVoices(voices.data(), voices.size(), out, frames, outputRate);
  // Clamped after all voices are summed: 0.8 and 0.7 add up to 1.5 and come out as 1.
  for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

AudioResult AudioMixer::Close() {
  if (device != 0) {
    // Not under the lock: closing waits for a running callback, which takes it.
    SDL_CloseAudioDevice(device);
    device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  std::lock_guard<std::mutex> lock(mutex);
  if (!initialised) return AUDIO_ERR_UNINITIALIZED;
  // Voices go first, as they hold plain pointers to the sounds and groups. Destroying sounds under
  // the lock works because their destructor only closes a file and never locks the mutex again.
  voices.clear();
  sounds.clear();
  groups.clear();
  initialised = false;
  return AUDIO_OK;
}

AudioResult AudioMixer::Update(float dt) {
  std::lock_guard<std::mutex> lock(mutex);
  if (!initialised) return AUDIO_ERR_UNINITIALIZED;
  // With a device open the callback moves the voices; advancing them here as well would count time
  // twice.
  if (device != 0 || dt <= 0.0f) return AUDIO_OK;
  // Silent output: time passes as the frame says, so positions and ends match a device.
  for (AudioVoice& voice : voices) {
    // Time becomes frames at the sound's own rate: 0.5 s at 22050 Hz is 11025 frames.
    if (voice.Advancing()) voice.Advance(static_cast<double>(dt) * voice.sound->Rate());
  }
  return AUDIO_OK;
}

AudioResult AudioMixer::CreateChannelGroup(AudioChannelGroup** out) {
  if (!out) return AUDIO_ERR_INVALID_PARAM;
  *out = nullptr;
  std::lock_guard<std::mutex> lock(mutex);
  if (!initialised) return AUDIO_ERR_UNINITIALIZED;
  // The constructor is private, out of reach of make_unique. The group keeps its address when the
  // vector grows, because only the owning pointers move.
  groups.emplace_back(new AudioChannelGroup(this));
  *out = groups.back().get();
  return AUDIO_OK;
}

AudioResult AudioMixer::CreateSound(const std::string& path, unsigned mode, AudioSound** out) {
  return CreateSoundImpl(path, mode, false, out);
}

AudioResult AudioMixer::CreateStream(const std::string& path, unsigned mode, AudioSound** out) {
  return CreateSoundImpl(path, mode, true, out);
}

AudioResult AudioMixer::CreateSoundImpl(const std::string& path, unsigned mode, bool stream, AudioSound** out) {
  if (!out) return AUDIO_ERR_INVALID_PARAM;
  *out = nullptr;
  {
    // Held just for this check and released before the file work, so loading does not stall the
    // audio callback.
    std::lock_guard<std::mutex> lock(mutex);
    if (!initialised) return AUDIO_ERR_UNINITIALIZED;
  }
  const std::optional<std::string> real = PathResolver::Instance().Resolve(path);
  if (!real) {
    KB_LOG(LOG_ERROR, "Audio: cannot find \"" << path << "\"");
    return AUDIO_ERR_FILE_NOT_FOUND;
  }
  // Empty text means accepted. A refusal returns the same code as a missing file; the log tells
  // them apart.
  const std::string refused = DataFile::CheckRegular(*real, DataFile::kMaxSoundBytes);
  if (!refused.empty()) {
    KB_LOG(LOG_ERROR, "Audio: \"" << path << "\" " << refused);
    return AUDIO_ERR_FILE_NOT_FOUND;
  }
  // Decoding happens outside the lock; the audio thread never sees the sound before it is filed.
  std::unique_ptr<AudioSound> sound(new AudioSound(this, stream, (mode & AUDIO_LOOP_NORMAL) != 0));
  // On failure the unique_ptr destroys the sound, and the caller's pointer stays null.
  const AudioResult opened = sound->Open(*real);
  if (opened != AUDIO_OK) {
    KB_LOG(LOG_ERROR, "Audio: cannot decode \"" << path << "\"");
    return opened;
  }
  std::lock_guard<std::mutex> lock(mutex);
  sounds.push_back(std::move(sound));
  *out = sounds.back().get();
  return AUDIO_OK;
}

AudioResult AudioMixer::PlaySound(int channelIndex, AudioSound* sound, bool paused, AudioChannel* channel) {
  if (!sound || !channel) return AUDIO_ERR_INVALID_PARAM;
  if (channelIndex != AUDIO_CHANNEL_FREE && channelIndex != AUDIO_CHANNEL_REUSE) return AUDIO_ERR_INVALID_PARAM;
  std::lock_guard<std::mutex> lock(mutex);
  if (!initialised) return AUDIO_ERR_UNINITIALIZED;
  int slot = -1;
  // Reuse restarts the voice the handle still names; a stale or foreign handle falls through to
  // PickVoice.
  if (channelIndex == AUDIO_CHANNEL_REUSE && channel->mixer == this && Lookup(*channel)) slot = channel->index;
  if (slot < 0) slot = PickVoice();
  if (sound->IsStream()) {
    // A stream has one decoder position, so it plays on one voice only.
    for (AudioVoice& other : voices) {
      if (other.active && other.sound == sound) other.Stop();
    }
  }
  AudioVoice& voice = voices[static_cast<size_t>(slot)];
  // Read before the voice is reset below. The step up makes older handles stale: one given at
  // generation 4 no longer matches once the voice is at 5.
  const uint32_t generation = voice.generation + 1;
  voice = AudioVoice{};
  voice.sound = sound;
  voice.loopCount = sound->LoopMode() ? -1 : 0;
  voice.paused = paused;
  voice.active = true;
  voice.generation = generation;
  // Grows with every play, so the smallest value marks the oldest voice for PickVoice.
  voice.startOrder = ++playCounter;
  *channel = AudioChannel(this, slot, generation);
  return AUDIO_OK;
}

int AudioMixer::PickVoice() {
  // Streams (music, ambience) loop on until replaced; taking one would silence
  // it for good, so an effect is taken first.
  int oldest = -1;
  // A free voice ends the search at once. Otherwise the first pass takes the oldest voice that is
  // not a stream: with a stream at 7 and effects at 9 and 12, it takes 9. The second pass runs
  // only when every voice plays a stream. Init refuses zero voices, so an index is found.
  for (int pass = 0; pass < 2 && oldest < 0; ++pass) {
    for (size_t i = 0; i < voices.size(); ++i) {
      const AudioVoice& voice = voices[i];
      if (!voice.active) return static_cast<int>(i);
      if (pass == 0 && voice.sound->IsStream()) continue;
      if (oldest < 0 || voice.startOrder < voices[static_cast<size_t>(oldest)].startOrder) oldest = static_cast<int>(i);
    }
  }
  return oldest;
}

// The index is tested against the current size because Close empties the voices. The result may be
// used only while the lock is held.
AudioVoice* AudioMixer::Lookup(const AudioChannel& channel) {
  if (channel.mixer != this || channel.index < 0 || channel.index >= static_cast<int>(voices.size())) return nullptr;
  AudioVoice& voice = voices[static_cast<size_t>(channel.index)];
  if (!voice.active || voice.generation != channel.generation) return nullptr;
  return &voice;
}

void AudioMixer::ReleaseSound(AudioSound* sound) {
  // Declared outside the locked block, so the sound is destroyed, and its file closed, after the
  // mutex is released.
  std::unique_ptr<AudioSound> doomed;
  {
    std::lock_guard<std::mutex> lock(mutex);
    // Voices are stopped first, so none is left pointing at the destroyed sound.
    for (AudioVoice& voice : voices) {
      if (voice.active && voice.sound == sound) voice.Stop();
    }
    auto it = std::find_if(sounds.begin(), sounds.end(), [sound](const auto& s) { return s.get() == sound; });
    if (it == sounds.end()) return;
    doomed = std::move(*it);
    sounds.erase(it);
  }
}

int AudioMixer::SoundCount() const {
  std::lock_guard<std::mutex> lock(mutex);
  return static_cast<int>(sounds.size());
}

int AudioMixer::OpenStreamCount() const {
  std::lock_guard<std::mutex> lock(mutex);
  int count = 0;
  // Sounds decoded whole have closed their file by the time they are listed.
  for (const auto& sound : sounds) count += sound->IsStream() && sound->file ? 1 : 0;
  return count;
}
