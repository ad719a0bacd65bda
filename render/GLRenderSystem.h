#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "render/FrameBuilder.h"
#include "render/FramePlan.h"
#include "render/FrameRecorder.h"
#include "render/RenderSystem.h"
#include "render/TextureDecoder.h"

class DebugRectComponent;
class FTFontComponent;
class GLRenderWindow;
class SpriteComponent;
class Texture;
struct VideoEntry;
namespace DebugBars {
struct Bar;
}

// A linked vertex/fragment program pair.
struct ShaderProgram {
  uint32_t vertexShader = 0;
  uint32_t pixelShader = 0;
  uint32_t program = 0;
  int projection = -1;
  int camera = -1;
  int texture = -1;
  int tileSize = -1;
  int grid = -1;
  int amount = -1;
  int screenScale = -1;
  int sourceTopFirst = -1;  // the effect's target was drawn top row first
};

// The OpenGL 3.3 render system: the draw lists, the frame's update and
// drawing, and the GL objects (back-buffer and effect targets, programs,
// per-instance buffers, sampler). Without a context (headless runs, or no
// display) everything runs except the GL calls, so frames are still built.
// Its sources, by responsibility: GLRenderSystem.cpp (life, device, window,
// frame order), GLRenderPrograms.cpp, GLRenderTextures.cpp, GLRenderVideo.cpp,
// GLRenderDebugBars.cpp, GLRenderGather.cpp and GLRenderSubmit.cpp.
class GLRenderSystem : public RenderSystem {
 public:
  GLRenderSystem();
  ~GLRenderSystem() override;
  GLRenderSystem(const GLRenderSystem&) = delete;
  GLRenderSystem& operator=(const GLRenderSystem&) = delete;

  // Set-up, in the order the renderer calls them.
  void CreateDevice();
  GLRenderWindow* CreateRenderWindow(bool fullscreen);
  void CreateEffectTarget();
  int CreateSwapChain(uint32_t width, uint32_t height);  // the back-buffer target; index or -1
  bool CreateStates();
  void SetViewport(uint32_t width, uint32_t height);
  // Throw std::runtime_error naming the file (and the compiler log) when a
  // shader is missing or does not compile.
  int LoadVertexShader(const std::string& path);
  int LoadPixelShader(const std::string& path);
  void BuildProgramTable();
  void UseShader(const std::string& name);
  void WriteProjection(const float matrix[16]);
  // The scale of screen-fixed quads (ScreenLayout) for every program.
  void WriteScreenScale(float scale);
  void CreateDebugBars();
  void LoadFonts();
  void ResizeBackBuffer();  // after a full-screen switch
  // Draws every frame into targets `scale` (0 < scale <= 1) times the game's
  // size and copies them to the window at that size: the same frames for a
  // fraction of the fill, for long scripted runs. 1, the default, is the
  // game's size.
  void SetDrawScale(float scale);
  void WarmUp();  // once the programs are built: the driver's first-use work

  bool HasGL() const { return glReady; }
  GLRenderWindow* RenderWindow() const { return window; }

  // Resources. A file that fails to load gives null (the caller caches it).
  Texture* LoadTexture(const std::string& fileName);
  // An RGBA8 texture of the given pixels (null pixels: zeros); null on failure.
  Texture* CreateTextureFromPixels(int width, int height, const uint8_t* rgba, bool mipmaps);
  void UpdateTexturePixels(const Texture* texture, const uint8_t* rgba);
  void ReleaseTexture(Texture* texture);
  // Lets a loaded texture's GL storage go; the object stays and is made again
  // from its file when it is next drawn (Restore).
  void EvictTexture(Texture* texture);
  // Starts decoding a texture that has no GL storage (no wait), at the level
  // of its mipmap chain that the frame's noted draws allow.
  void Prefetch(Texture* texture);
  // Starts decoding a texture without storage that no frame has asked for
  // (a lookup), as far as the held pictures allow.
  void DecodeAtLookup(Texture* texture);
  // Prefetches it, first letting its storage go if the frame draws it finer
  // than it is kept.
  void KeepFineEnough(Texture* texture);
  // Gives it its storage again, waiting for its decoding if need be.
  bool Restore(Texture* texture);
  // A picture hidden under an opaque cover this many drawn frames in a row
  // (the level under the victory screen) lets its storage go; it is made
  // again from its file's bytes when it shows.
  static constexpr uint64_t kHiddenFrames = 300;
  // Said each frame while the scene under the frame's cover will not show
  // again (a won level behind the closed doors): its pictures go at once.
  void CoveredSceneIsDone() { coveredDone = true; }
  // Said each frame while a picture not drawn yet is about to be (the cover
  // the doors will open onto): it is decoded ahead and kept meanwhile.
  void ShowsSoon(const Texture* texture) const;
  // A picture of at least this size that no drawn frame has shown on screen
  // for this many drawn frames (a pause panel after the pause, a board after
  // the level, the props and foes of a part of the level left behind) lets
  // its storage go, unless a sprite of it is coming into view; it is decoded
  // again as one does, or when it is next drawn. A hidden sheet of an owner
  // that shows another is kept longer. A smaller picture goes the same way
  // once no drawn frame has shown it for kLongUnusedFrames (a banner of one
  // ambush, the faces of a focus mode used a level ago), unless the frame
  // draws it parked outside the view (the doors, which slide in at once).
  static constexpr size_t kLetGoBytes = 4u << 20;
  static constexpr uint64_t kUnusedFrames = 60;
  static constexpr uint64_t kUnusedSheetFrames = 600;
  static constexpr uint64_t kLongUnusedFrames = 1200;
  // A shown world sprite out of the view is coming into it within this many
  // times the view's size (half a screen past each edge), a narrower band
  // than the one that keeps its owner active: what is left behind goes.
  static constexpr float kComingBand = 2.0f;
  // Decoded (or decoding) pictures not yet uploaded, and their size.
  size_t PicturesHeld() const { return pendingDecodes.size(); }
  // The picture's decoding has finished and waits for its upload.
  bool DecodeDone(const Texture* texture) const;
  size_t DecodingBytes() const;
  // Decoded pictures that no frame has asked for yet are held up to this
  // much; later lookups decode when first drawn.
  static constexpr size_t kLookupDecodeBytes = 32u << 20;
  // What a cover's preparation starts decoding is held, decoding or decoded
  // and not yet uploaded, up to this much with the rest: later pictures
  // start as the uploads (one a frame) make room.
  static constexpr size_t kPrepareDecodeBytes = 32u << 20;
  TextureDecoder::Load DecoderLoad() { return decoder.CurrentLoad(); }
  // The picture work done since the last call (waiting for decodes,
  // uploads, mipmap builds), for a per-frame breakdown; main-thread wall ms.
  struct PictureWork {
    float waitMs = 0.0f;
    float uploadMs = 0.0f;
    float mipmapMs = 0.0f;
    size_t uploadBytes = 0;
    size_t mipmapBytes = 0;  // of the kept level each build reads
    int uploads = 0;
    int mipmaps = 0;
    int bigDrawnHeld = 0;  // the most big pictures drawn held at once, decoding or waiting for upload
    std::vector<std::string> pictures;  // the first 16 uploads and builds: "up|mip <file> <KB>K"
  };
  PictureWork TakePictureWork();
  // A scene was just built under a full-screen cover (a level behind the
  // doors): for the next kPrepareFrames drawn frames, what the cover hides
  // and the pictures named here (shown only as it goes) are made ready, one
  // upload and one mipmap build a frame, so that nothing waits when the
  // cover goes.
  // A command of the last submitted plan draws inside the view (a quad
  // parked just outside it does not).
  bool CommandOnScreen(const DrawCommand& c) const;
  void PrepareUnderCover(std::vector<Texture*> showingSoon);
  // The pictures drawn frames showed at and above a full-screen cover that
  // hid what was under it (the doors' curtain between two scenes) within the
  // last kUnusedFrames drawn frames: the next scene's first frames show them
  // again, so they are kept across the change.
  std::vector<const Texture*> ShownOverCover() const;
  // How many scenes hidden under a cover were drawn ahead whole (WarmHidden).
  uint64_t HiddenScenesWarmed() const { return hiddenWarms; }
  static constexpr uint64_t kPrepareFrames = kHiddenFrames / 2;
  // Font atlas texture; logs "CREATE FONT TEXTURE FAIL!" and gives null on failure.
  Texture* CreateFontTexture(int width, int height, const uint8_t* rgba);
  // The texture a video entry's frames go to; logs "CREATE VIDEO TEXTURE FAIL!" on failure.
  void CreateVideoTexture(VideoEntry& entry);
  void ReleaseVideoTexture(const VideoEntry& entry);
  void UploadVideoFrames();
  // Installs this system as the video manager's texture maker and uploader.
  void HookVideo();
  void UnhookVideo();
  Texture* VideoTexture(const VideoEntry* entry) const;

  // The frame.
  void Update(float dt);
  void UpdateActivity();
  void Render();
  void BuildFrame(FramePlan& plan);  // CPU only: sort, gather, build
  void Submit(const FramePlan& plan);
  // Shows the frame: swaps (after copying the back buffer to the window when
  // the frame was drawn there), unless the window shows it already (nothing
  // drawn since, same drawable size, no repaint asked).
  void Present();
  // The window's picture was lost or may be stale (exposed, focus changed):
  // the next frame shows it again (drawing it again when it was drawn
  // straight into the window, whose buffers a swap leaves undefined).
  void Repaint() {
    presentPending = true;
    repaintAsked = true;
    windowBackShown = false;
  }

  // The last frame's picture as RGBA rows, top row first. False without GL.
  bool ReadBackBuffer(std::vector<uint8_t>& rgba, int& width, int& height);

  // Sprite quads are cut to what their pictures show (on unless switched
  // off, to compare).
  void SetQuadTrimming(bool on) {
    trimQuads = on;
    Changed();
  }
  // On (the default), frames are drawn straight into the window while its
  // drawable has the back buffer's size, and otherwise into the back
  // buffer, which Present copies to the window; both give the same pixels.
  void SetDrawToWindow(bool on) {
    drawToWindow = on;
    Changed();
  }
  bool DrewToWindow() const { return shownDirect; }
  // On (the default), a frame that changes only a few sprites is drawn again
  // only where they changed; off, every frame is drawn whole (to measure).
  void SetDrawingInPart(bool on) {
    drawInPart = on;
    Changed();
  }
  // Whether the window's picture stays readable after a swap (an offscreen
  // surface, whose swap does nothing); otherwise reading it back after a
  // swap draws the frame again into the back buffer.
  void SetWindowKeepsPicture(bool keeps) { windowKeepsPicture = keeps; }

  // Draw lists (filled and emptied by the registry, the components and the states).
  std::vector<std::vector<SpriteComponent*>*> spriteLayers;
  std::vector<DebugRectComponent*> debugRects;
  std::vector<FTFontComponent*> fonts;
  std::vector<CircleRecord> circles;
  std::vector<DebugOutline> outlines;
  std::vector<DebugLine> lines;
  FrameRecorder recorder;
  uint32_t layerStart = 0;
  DebugBars::Bar* globalsBar = nullptr;
  DebugBars::Bar* performanceBar = nullptr;
  float renderRenderTime = 0.0f;
  float renderUpdateTime = 0.0f;
  float totalTextureLoadTime = 0.0f;
  PictureWork pictureWork;
  void NotePictureWork(const char* what, const Texture& texture, size_t bytes);

  FrameBuilder builder;
  FramePlan plan;  // the last frame's plan
  // Frames that drew nothing new: their plan, textures and targets were the
  // last drawn frame's, which the back buffer still holds (a paused game).
  uint64_t FramesReused() const { return framesReused; }
  // Frames drawn again only where they changed, and the shown frame drawn
  // again whole into the back buffer and read as ReadBackBuffer reads (to
  // compare; false when it cannot be drawn again).
  uint64_t FramesDrawnInPart() const { return framesInPart; }
  bool ReadShownDrawnWhole(std::vector<uint8_t>& rgba, int& width, int& height);
  // Frames shown: swapped (after a copy to the window when drawn into the
  // back buffer), or copied from the window's back buffer in part.
  uint64_t FramesPresented() const { return framesPresented; }
  std::unordered_map<std::string, ShaderProgram> programs;

  // Loads the fonts' atlases at start-up (installed by the text system).
  static std::function<void(GLRenderSystem&)>& FontLoader();
  // Releases the fonts' atlases when the render system goes away (installed by the text system).
  static std::function<void(GLRenderSystem&)>& FontReleaser();
  // Refreshes video textures before the layers (installed by the video system).
  std::function<void(GLRenderSystem&)> videoUpload;
  std::unordered_map<const VideoEntry*, Texture*> videoTextures;  // owned

 private:
  struct Target {
    uint32_t framebuffer = 0;
    uint32_t colour = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t format = 0;
  };
  enum class Layout : uint8_t { None, Sprite, Glyph, Particle, Tile, Vec4 };

  void GatherLayers();
  // The draws of a sorted layer's shown sprites (and what the builder needs of the hidden).
  void GatherShown(const std::vector<SpriteComponent*>& layer, std::vector<SpriteDraw>& draws, const float* scale,
                   bool inEditor, const ViewRect& view);
  void GatherDebugRects();
  void CompileShader(uint32_t type, const std::string& path, std::vector<uint32_t>& list);
  uint32_t CompileText(uint32_t type, const std::string& path, const std::string& source);
  void LinkProgram(ShaderProgram& p, const std::string& name);
  void DestroyTarget(Target& t);
  bool MakeTarget(Target& t, uint32_t width, uint32_t height, uint32_t internalFormat);
  // A target's storage (a whole frame, filled when made) is made only when a
  // frame draws or reads through it: a frame drawn straight into the window
  // needs no back buffer. Its size is known from the start.
  void SizeTarget(Target& t, uint32_t width, uint32_t height, uint32_t internalFormat);
  bool EnsureTarget(Target& t);
  bool EnsureBackBuffer() { return EnsureTarget(backBuffer); }
  void BindProgram(Program p);
  void BindShader(const ShaderProgram* sp);
  void BindRecords(Layout layout, uint32_t first);
  // Draws `count` instances from record `first` of the bound layout.
  void DrawInstances(uint32_t mode, int vertices, uint32_t count, uint32_t first);
  // A textured quad per record, with the bound program; untextured shapes
  // from the shared vec4 records, with their own program.
  void DrawQuads(Layout layout, const Texture* texture, uint32_t first, uint32_t count);
  void DrawShapes(Program program, uint32_t mode, int vertices, uint32_t first, uint32_t count);
  void BindTexture(const Texture* texture);
  uint32_t UploadPixels(int width, int height, const uint8_t* rgba, bool mipmaps);  // a GL name or 0
  void MakeMipmaps(const Texture* texture);
  // Makes the mipmaps a draw at the texture's noted scale needs; true when it made them.
  bool MipmapsAsDrawn(const Texture* texture);
  void DrawEffect(float amount);
  void ApplyViewport();
  void UploadRecords(const FramePlan& plan);
  static float ElapsedMs(int64_t start);
  // What the sprite shader reads of a record (64 bytes): the world matrix's
  // 2x2 part, its translation and camera factor, the opacity, the texture
  // rectangle (mirrored for a flipped sprite) and the tint.
  struct PackedSprite {
    float axes[4];    // m00, m01, m10, m11
    float origin[4];  // m03, m13, m22 (how much the camera moves the quad), alpha
    float uv[4];      // offset u, v, size u, v
    float tint[4];    // r, g, b (0..255), amount
  };
  void PackSprites(const FramePlan& plan);
  // A sprite whose picture is mostly see-through is drawn on its own, with
  // the scissor cut to the pixels where its picture shows: the quad and its
  // sampling stay exactly as they were, and no fragment is shaded outside.
  struct PixelRect {
    int32_t x = 0, y = 0, w = 0, h = 0;  // from the viewport's lower left corner
    bool used = false;
  };
  static constexpr int64_t kLeastPixelsCut = 16384;  // worth a draw of its own
  PixelRect ContentRect(const PackedSprite& s, const Texture& texture) const;
  // The bounds of the quad's corners in viewport pixels (lower left origin),
  // as the sprite program places them; false behind the eye.
  bool QuadPixels(const PackedSprite& s, const float corners[4], float lo[2], float hi[2]) const;
  // The pixels those corners may shade (their centres inside, one more on
  // every side), clamped to the viewport: x0, y0, x1, y1.
  bool QuadBox(const PackedSprite& s, const float corners[4], int32_t box[4]) const;
  bool QuadBox(const PackedSprite& s, int32_t box[4]) const;  // the whole quad
  // How many texels of the texture's full size a pixel of this quad spans, at most.
  float TexelsAPixel(const PackedSprite& s, const Texture& texture) const;
  // A run of records of one texture: the cut ones drawn one by one.
  void DrawSprites(const Texture* texture, uint32_t first, uint32_t count);
  // The scissor on `r` (within the partial frame's rectangle), or on that
  // rectangle alone, or off when the frame is drawn whole.
  void Scissor(const PixelRect* r);
  static PackedSprite Pack(const SpriteInstance& r);
  std::vector<PixelRect> spriteCuts;  // by record
  int32_t drawOrigin[2] = {0, 0};     // the bound viewport's lower left corner
  bool CoversGameArea(const PackedSprite& s) const;
  // The command (and its record) from which the frame shows: everything
  // under an opaque picture that fills the game area is not drawn.
  size_t FirstShownCommand(const FramePlan& plan, uint32_t& firstRecord) const;
  // Makes ready the pictures that may hide the whole game area, before the
  // frame judges what they hide (they show unless a later one hides them).
  // True when it uploaded one.
  bool RestoreCovers(const FramePlan& plan);
  // What PrepareUnderCover asked for, in a frame whose commands before
  // `firstShown` are hidden (no upload when the frame `uploaded` a cover).
  // True when everything it asked for was ready and nothing was left to do.
  bool PrepareHidden(const FramePlan& plan, size_t firstShown, bool uploaded);
  // Once a cover's window, when what it hides is ready: draws the hidden
  // commands into one pixel that the frame's clear then wipes (a part of
  // them a frame), so that the driver builds its code for them under the
  // cover, not in the frame the cover goes.
  void WarmHidden(const FramePlan& plan, size_t firstShown);
  uint64_t warmedFor = 0;   // the prepareUntil of the window last warmed whole
  uint64_t warmingFor = 0;  // and of the one being warmed, from its command warmNext
  size_t warmNext = 0;
  uint64_t hiddenWarms = 0;
  // The plan's commands from `begin` up to `end`, those before `firstShown` skipped (the
  // first shown one from `firstRecord`); `warming` draws only those in view
  // and no debug bars.
  void DrawCommands(const FramePlan& plan, size_t begin, size_t end, size_t firstShown, uint32_t firstRecord,
                    bool warming);
  // Starts or keeps the picture's decoding; uploads it (and notes it shown)
  // when `upload` and its decoding is done. True when it was uploaded.
  bool PrepareOne(Texture* texture, bool upload);
  // A hidden world sprite in the view under the cover, of an owner that shows
  // none of its sprites (a foe that appears once the doors open): its picture
  // is made ready with the rest.
  void PrepareIfFirstShown(const SpriteComponent& sprite);
  // Notes the pictures a frame shows over a cover that hides something.
  void NoteShownOverCover(const FramePlan& plan, size_t firstShown);
  std::unordered_map<const Texture*, uint64_t> shownOverCover;  // the last drawn frame that did
  uint64_t prepareUntil = 0;  // the drawn frame preparing ends at
  std::vector<Texture*> showingSoon;
  const float* PixelsPerUnit();  // null without GL

  GLRenderWindow* window = nullptr;
  bool glReady = false;
  bool videoHooked = false;
  std::vector<uint32_t> vertexShaders;
  std::vector<uint32_t> pixelShaders;
  Target backBuffer;
  Target effectTarget;
  uint32_t vao = 0;
  uint32_t sampler = 0;
  // For textures kept at a coarser level: the full-size texture sampled that
  // level with the linear filter, so magnifying it does too.
  uint32_t coarseSampler = 0;
  uint32_t nullTexture = 0;
  // Two sets of per-instance buffers, used by turns: a frame writes the set the
  // frame before last drew from, so it never waits for drawing in flight nor
  // makes new storage while its records fit.
  static constexpr int kBufferKinds = 5;  // sprites, glyphs, particles, tiles, then circles + outlines + lines
  uint32_t bufferSets[2][kBufferKinds] = {};
  size_t bufferBytes[2][kBufferKinds] = {};
  const uint32_t* buffers = bufferSets[0];  // this frame's set
  int bufferSet = 0;
  // Binds this frame's buffer of a kind with room for `bytes`.
  void ReserveStream(int kind, size_t bytes);
  float projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float screenScale = 1.0f;
  float drawScale = 1.0f;
  uint32_t Scaled(uint32_t size) const;
  int32_t viewportX = 0, viewportY = 0;
  uint32_t viewportW = 0, viewportH = 0;
  const ShaderProgram* boundShader = nullptr;
  ShaderProgram tintedSprite;  // the sprite program built with tinting
  const ShaderProgram* programTable[kProgramCount] = {};
  Layout boundLayout = Layout::None;
  uint32_t boundFirst = 0;
  uint32_t vec4Offsets[3] = {};
  float pixelsPerUnit[2] = {1.0f, 1.0f};  // circles, outlines, lines inside vec4Buffer

  TextureDecoder decoder;
  // A picture being decoded, and the drawn frame it was asked for in.
  struct PendingDecode {
    std::future<TextureDecoder::Result> picture;
    uint64_t frame = 0;
    int level = 0;
    TextureDecoder::State state;
    size_t lookupBytes = 0;  // the full picture's size while no frame has asked for it
  };
  // Decodes the texture's kept file bytes (read again only if there are none).
  void StartDecode(Texture* texture, int level, bool urgent);
  void DropDecode(const Texture* texture);  // calls off its decoding if not started
  std::unordered_map<const Texture*, PendingDecode> pendingDecodes;
  uint64_t drawnFrames = 0;
  void DropUndrawnDecodes();
  size_t shownFirst = 0;  // the first command the last submitted plan showed
  bool coveredDone = false;
  void LetHiddenPicturesGo(const FramePlan& p);
  // Notes which pictures the plan puts in the view, from its first shown
  // command, and starts decoding those without storage, side by side.
  void PrepareTextures(const FramePlan& p, size_t firstShown);
  // A big picture this frame draws waits to start decoding while another big
  // one drawn is decoding or waiting for its upload.
  bool WaitsForBigDecode(const Texture& texture) const;
  int BigDrawnDecodesHeld() const;
  // Lets large pictures go that no frame has shown nor had near the view for
  // a while, and decodes ahead those coming into it.
  void LetUnusedPicturesGo();
  // A world sprite near the view that is not drawn: its picture is decoded
  // ahead when it is shown but just out of view (`coming`: within
  // kComingBand), and noted as a sheet while another sprite of its owner shows.
  void NoteNear(const SpriteComponent& sprite, int32_t activity, bool coming) const;
  // The plan the back buffer shows, and whether anything it drew from has
  // changed since (pixels, storage, targets, projection).
  FramePlan shownPlan;
  bool shownValid = false;
  uint64_t framesReused = 0;
  // Whether the back buffer holds a picture the window does not show yet, and
  // the drawable size it was last shown at.
  bool presentPending = true;
  int presentedW = 0, presentedH = 0;
  uint64_t framesPresented = 0;
  bool ShowsAlready(const FramePlan& p) const;
  bool SameButSprites(const FramePlan& p) const;
  // A frame that differs from the shown one only in a few sprite records (a
  // pulsing prompt) is drawn again only where they were and are: over the
  // shown picture that its target (the window's back buffer or the back
  // buffer) holds, with the scissor on the rectangle `damage` (viewport
  // pixels). False when more changed, or the rectangle is not small.
  bool SmallChange(const FramePlan& p, PixelRect& damage) const;
  // Whether the window can show a frame changed in part without losing the
  // rest of its picture (its back buffer kept after a swap, or a copy of a
  // part that leaves it), and whether the target a frame goes to (the
  // window's back buffer when `direct`, else the back buffer) holds the
  // shown picture.
  bool WindowShowsFramesInPart() const;
  bool HoldsShown(bool direct) const;
  // The window pixels a blit of the back buffer to `width` x `height` makes
  // from its pixels `r`.
  PixelRect BlitArea(const PixelRect& r, int width, int height) const;
  PixelRect damage;           // the frame being submitted is drawn only there
  bool inPartAsked = false;   // the frame being submitted changes only a little
  // The last frame goes to the window by a copy of a part of the window's
  // back buffer, not a swap; the part it changed (target pixels from the
  // lower left; whole when not used); whether the window's back buffer holds
  // the picture the window shows, so that refreshing that part is enough.
  bool drawInPart = true;
  bool showByCopy = false;
  PixelRect showArea;
  bool windowBackShown = false;
  uint64_t framesInPart = 0;
  uint64_t changes = 0;  // counts Changed(): what a picture drew from changed while drawing it
  void Changed() {
    shownValid = false;
    ++changes;
  }
  bool trimQuads = true;
  bool drawToWindow = true;
  bool windowKeepsPicture = false;
  // Where the frames go: the last submitted one went into the window (and
  // whether it was swapped since), a repaint was asked after it, and the
  // framebuffer the frame being submitted draws into.
  bool shownDirect = false;
  bool swappedSinceDrawn = false;
  bool repaintAsked = false;
  bool redrawing = false;  // the shown frame drawn again for a read-back
  uint32_t frameTarget = 0;
  // Offscreen targets are drawn top row first (the clip origin at the upper
  // left), as the window's surface is laid out on Mesa: the rasteriser then
  // works with the same numbers for both, and a frame has the same pixels
  // in either. (From the lower left, interpolated texture coordinates differ
  // in their last bit, and a nearest-filtered texel boundary lying on a
  // pixel centre falls the other way.) Needs clip control (GL 4.5 or its
  // extension); without it every target is drawn from the lower left.
  bool clipControl = false;
  bool targetTopFirst = false;  // the bound target's rows
  uint32_t targetHeight = 0;
  void BindTarget(uint32_t framebuffer, uint32_t height);
  bool TopRowFirst(uint32_t framebuffer) const { return clipControl && framebuffer != 0; }
  // Row `y` from the bottom of the picture, `h` rows high, in the bound target.
  int32_t TargetRow(int32_t y, int32_t h) const {
    return targetTopFirst ? static_cast<int32_t>(targetHeight) - y - h : y;
  }
  bool WindowIsBackBufferSized() const;
  // Draws the shown frame again into the back buffer; false when what it
  // drew from may have changed since.
  bool RedrawOffscreen();
  // Reads a framebuffer's picture as RGBA rows, top row first.
  void ReadTarget(uint32_t framebuffer, std::vector<uint8_t>& rgba, int& width, int& height);
  // The world matrices the activity pass worked out, layer by layer, and the
  // transform change count they were made at.
  struct SpriteWorld {
    const SpriteComponent* sprite;
    Matrix4 world;
  };
  std::vector<std::vector<SpriteWorld>> worlds;
  // Sorts a layer in place into draw order, leaving its world matrices in layerWorlds.
  void SortLayer(std::vector<SpriteComponent*>& layer, const std::vector<SpriteWorld>* kept);
  uint64_t worldsStamp = 0;
  bool worldsKept = false;
  std::vector<PackedSprite> packedSprites;
  std::vector<uint32_t> tintedBefore;  // tinted records before each record, and in all
  bool baseInstance = false;  // draws can name their first instance (GL 4.2 or the extension)
  std::vector<std::vector<SpriteDraw>> layerDraws;
  // Scratch of the layer being gathered.
  std::vector<Matrix4> layerWorlds, sortedWorlds;
  std::vector<uint32_t> layerOrder;
  std::vector<SpriteComponent*> sortedSprites;
  std::vector<DebugRectDraw> rectDraws;
};
