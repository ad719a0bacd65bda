#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A texture the renderer can bind. The id is handed out in creation order and
// never reused, so sorting by it gives the same order every run of the same
// scene. Without a GL context (headless runs) the texture has no GL name but
// keeps its size, so frame building behaves the same.
class Texture {
 public:
  Texture(uint32_t glName, int width, int height);
  ~Texture() = default;
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  uint32_t Id() const { return id; }
  uint32_t GLName() const { return glName; }
  int Width() const { return width; }
  int Height() const { return height; }
  void SetGLName(uint32_t name) { glName = name; }

  // Mipmaps are made only once the texture is drawn smaller than itself
  // (enough that the sampler would leave the full-size level); a texture made
  // from pixels in memory (fonts, video) never gets them.
  bool MipmapsAllowed() const { return !source.empty(); }
  bool HasMipmaps() const { return mipmapped; }
  bool WantsMipmaps() const { return wantMipmaps && !mipmapped; }
  void RequestMipmaps() const { wantMipmaps = MipmapsAllowed(); }
  void SetMipmapped(bool made) const { mipmapped = made; wantMipmaps = wantMipmaps && !made; }

  // The data file a loaded texture came from; its GL storage may be let go
  // while the object stays (so pointers to it stay good) and made again from
  // the file when it is drawn (decoding starts when it is looked up again).
  // A texture loaded with GL starts that way: its picture decodes meanwhile.
  const std::string& Source() const { return source; }
  void SetSource(const std::string& file) { source = file; }
  bool Resident() const { return resident; }
  void SetResident(bool r) { resident = r; }

  // Decodes an image file into RGBA8 rows, row 0 at the top, as the format its
  // extension names (png, jpg/jpeg, bmp, gif, tga). False (and a reason) when
  // the file cannot be read, is not that format, is larger than the limits
  // below or does not decode.
  static bool DecodeFile(const std::string& path, std::vector<uint8_t>& pixels, int& width, int& height,
                         std::string& reason);
  // The same for the bytes of a file named `name`.
  static bool DecodeMemory(const std::string& name, const std::vector<uint8_t>& bytes, std::vector<uint8_t>& pixels,
                           int& width, int& height, std::string& reason);
  static constexpr int kMaxSide = 8192;
  static constexpr size_t kMaxFileBytes = 64u << 20;
  // The picture's size from the file's header, with the checks DecodeFile
  // makes before decoding; `bytes` receives the file for DecodeMemory. False
  // (and a reason) when DecodeFile would refuse the file without decoding it.
  static bool ReadSize(const std::string& path, std::vector<uint8_t>& bytes, int& width, int& height,
                       std::string& reason);

 private:
  uint32_t id;
  uint32_t glName;
  int width;
  int height;
  std::string source;
  bool resident = true;
  mutable bool mipmapped = false;
  mutable bool wantMipmaps = false;
};
