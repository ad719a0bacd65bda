#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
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
  // The source file's bytes, read once at its first lookup and kept (they
  // are compressed, a fraction of the picture) so that decoding it again
  // after its storage went reads nothing.
  const std::shared_ptr<const std::vector<uint8_t>>& FileBytes() const { return fileBytes; }
  void SetFileBytes(std::shared_ptr<const std::vector<uint8_t>> bytes) { fileBytes = std::move(bytes); }
  bool Resident() const { return resident; }
  void SetResident(bool r) { resident = r; }

  // The level of the file's mipmap chain its GL storage begins with: a picture
  // that every draw samples at half its size or less is kept at that size, so
  // what it samples is the same and its memory a quarter or less. The draws
  // of a frame note how coarse they may sample it; an unnoted texture (tiles,
  // particles, text, a plan built by hand) keeps the full size.
  int StoredLevel() const { return storedLevel; }
  void SetStoredLevel(int level) { storedLevel = level; }
  // The last drawn frame that showed it (not hidden under an opaque cover,
  // nor every quad of it outside the view).
  uint64_t ShownFrame() const { return shownFrame; }
  void NoteShown(uint64_t frame) const { shownFrame = frame; }
  // The last drawn frame in which a shown world sprite of it was just out of
  // view (coming into it: its picture is decoded ahead and kept), and the
  // last in which a hidden one belonged to an owner showing another sprite
  // (a sheet the owner may switch to: kept a while after it last showed).
  uint64_t ComingFrame() const { return comingFrame; }
  void NoteComing(uint64_t frame) const { comingFrame = frame; }
  uint64_t SheetFrame() const { return sheetFrame; }
  void NoteSheet(uint64_t frame) const { sheetFrame = frame; }
  // The last drawn frame whose plan drew it only outside the view (doors
  // parked beside it until they close again).
  uint64_t ParkedFrame() const { return parkedFrame; }
  void NoteParked(uint64_t frame) const { parkedFrame = frame; }
  // Whether the frame being drawn puts any of its quads in the view; a
  // picture only drawn outside it is neither made nor kept for it.
  bool OnScreen() const { return onScreen; }
  void SetOnScreen(bool on) const { onScreen = on; }
  // What its GL storage holds (its kept level, and the mipmaps once made).
  size_t StoredBytes() const;
  int FinestLevelDrawn() const { return finestDrawn < 0 ? 0 : finestDrawn; }
  // How many texels a pixel the coarsest draw of the frame shows (0: unnoted).
  float MostTexelsAPixel() const { return mostTexelsAPixel; }
  void NoteDraw(int level, float texelsAPixel) const;
  void ClearDraws() const { finestDrawn = -1; mostTexelsAPixel = 0.0f; }
  static int LevelSide(int side, int level) { return side >> level > 0 ? side >> level : 1; }
  // Halves RGBA8 rows the way a GL mipmap level is made from the one above
  // (each side floor(n / 2), at least 1; every texel the filtered centre of
  // the ones it covers).
  static void Halve(std::vector<uint8_t>& pixels, int& width, int& height);

  // The part of the picture that is not fully transparent, as texture
  // coordinates (left, top, right, bottom; the whole picture until its
  // pixels are known), and whether every pixel is fully opaque (false until
  // known): a quad need not be drawn where nothing shows, and what an opaque
  // quad covers need not be drawn at all.
  const float* Content() const { return content; }
  bool Opaque() const { return opaque; }
  void SetCoverage(const float rect[4], bool fullyOpaque);
  static void Coverage(const std::vector<uint8_t>& pixels, int width, int height, float rect[4], bool& fullyOpaque);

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
  std::shared_ptr<const std::vector<uint8_t>> fileBytes;
  bool resident = true;
  int storedLevel = 0;
  float content[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  bool opaque = false;
  mutable uint64_t shownFrame = 0;
  mutable uint64_t comingFrame = 0;
  mutable uint64_t sheetFrame = 0;
  mutable uint64_t parkedFrame = 0;
  mutable bool onScreen = true;
  mutable int finestDrawn = -1;
  mutable float mostTexelsAPixel = 0.0f;
  mutable bool mipmapped = false;
  mutable bool wantMipmaps = false;
};
