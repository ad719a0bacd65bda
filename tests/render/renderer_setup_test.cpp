/*
 * Checks how a Renderer starts up and lays out its frame, with and without a real window. Sizes
 * run one way: a client size and a game size give the back buffer and viewport, these are
 * published into Global, and the tests read them back there. Global, DebugBars, VideoManager and
 * PathResolver are shared by the whole process, so a test sets the game size or data folder it
 * relies on before it calls the renderer. Tests that need real drawing begin with REQUIRE_GL,
 * while the others run on the arithmetic, the records and the built frame plan alone.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Global.h"
#include "platform/DebugBars.h"
#include "render/GLRenderWindow.h"
#include "render/VideoManager.h"
#include "tests/render/RenderTestSupport.h"
#include "tests/support/TestPaths.h"

namespace {

// The back buffer takes the game's width and the client's aspect, and the viewport keeps the game
// size, centred in height. A 2560x1080 client with a 1920x1080 game gives 1920 * 1080 / 2560 = 810
// rows and a top of (810 - 1080) / 2 = -135. A client side of zero falls back to the game size.
TEST(RendererSetup, BackBufferViewportAndClientSizes) {
  struct Case {
    int clientW, clientH;
    uint32_t gameW, gameH;
    uint32_t backW, backH;
    // Half of back buffer height minus game height: positive leaves bars, as (1200 - 1080) / 2 =
    // 60, and negative cuts the picture off.
    int32_t top;
  };
  const Case cases[] = {
      {1280, 720, 1280, 720, 1280, 720, 0},      // windowed, game size
      {1920, 1200, 1920, 1080, 1920, 1200, 60},  // full screen, taller desktop: bars
      {2560, 1080, 1920, 1080, 1920, 810, -135}, // full screen, wider desktop: cut off
      {1280, 720, 1920, 1080, 1920, 1080, 0},    // back to windowed with a 1920-wide game
      {0, 0, 1280, 720, 1280, 720, 0},           // minimised: no division by zero
      {1280, 0, 1280, 720, 1280, 720, 0},
  };
  for (const Case& c : cases) {
    const WindowSizes s = WindowSizes::Compute(c.clientW, c.clientH, c.gameW, c.gameH);
    EXPECT_EQ(s.backBufferWidth, c.backW) << c.clientW << "x" << c.clientH;
    EXPECT_EQ(s.backBufferHeight, c.backH) << c.clientW << "x" << c.clientH;
    EXPECT_EQ(s.viewportTop, c.top) << c.clientW << "x" << c.clientH;
    EXPECT_EQ(s.viewportWidth, c.gameW);
    EXPECT_EQ(s.viewportHeight, c.gameH);
    s.Publish();
    EXPECT_EQ(Global::clientWidth, c.clientW);
    EXPECT_EQ(Global::backBufferHeight, c.backH);
  }
}

TEST(RendererSetup, DebugBarsAreBuiltHiddenFromTheRecords) {
  Global::gameWidth = 1280;
  Global::gameHeight = 720;
  float early = 0.0f;
  // These must come before Initialize, because the bar takes the list of counters as it stands at
  // that moment.
  PublishProfileCounter("AI", &early);
  PublishProfileCounter("Max AI", &early);
  Renderer r;  // headless under the test environment
  r.Initialize(1280, 720, false);
  const std::vector<std::string> expected = {
      " Globals position='1080 0'",
      " Globals iconified=true ",
      " Performance position='0 100'",
      " Performance iconified=true ",
      " Performance size='200 108'",  // 2 earlier counters + the renderer's 3
      " Globals visible=false ",
      " Performance visible=false ",
      " TW_HELP visible=false ",
  };
  // The whole log is compared, so an added, missing or reordered definition fails here.
  EXPECT_EQ(DebugBars::DefineLog(), expected);

  DebugBars::Bar* globals = DebugBars::FindBar("Globals");
  ASSERT_NE(globals, nullptr);
  ASSERT_EQ(globals->variables.size(), Global::registeredVariables.size());
  EXPECT_EQ(globals->variables[0].name, "gravity");
  EXPECT_EQ(globals->variables[0].def, "label='gravity'");
  EXPECT_FALSE(globals->variables[0].readOnly);
  // The bar points at the game's own variable and holds no copy of its value.
  EXPECT_EQ(globals->variables[0].address, &Global::gravity);

  DebugBars::Bar* perf = DebugBars::FindBar("Performance");
  ASSERT_NE(perf, nullptr);
  std::vector<std::string> names;
  for (const DebugBars::Variable& v : perf->variables) {
    names.push_back(v.name);
    EXPECT_TRUE(v.readOnly);
    EXPECT_EQ(v.type, DebugBars::TYPE_FLOAT);
  }
  // Counters keep the order of publishing, so the two early ones stand before the renderer's
  // three.
  EXPECT_EQ(names, (std::vector<std::string>{"AI", "Max AI", "Render render", "Render update", "Total render load"}));
  // Counters published later are not on the bar.
  float late = 0.0f;
  PublishProfileCounter("Late", &late);
  EXPECT_EQ(perf->variables.size(), 5u);

  for (const char* name : {"Globals", "Performance", "TW_HELP"}) {
    DebugBars::Bar* bar = DebugBars::FindBar(name);
    ASSERT_NE(bar, nullptr) << name;
    EXPECT_FALSE(bar->visible) << name;
  }
  EXPECT_TRUE(globals->iconified);
  EXPECT_EQ(DebugBars::Draw(), 0);
  EXPECT_FALSE(DebugBars::HandleMessage(0x100, 0x41, 0));
}

TEST(RendererSetup, HeadlessRunsBuildFramesWithoutAWindow) {
  Global::gameWidth = 1280;
  Global::gameHeight = 720;
  Renderer r;
  // False means no window here, not an unusable renderer: the render system exists and the back
  // buffer sizes fall back to the game size.
  EXPECT_FALSE(r.Initialize(1280, 720, true));
  EXPECT_EQ(r.window, nullptr);
  EXPECT_FALSE(r.renderSystem->HasGL());
  EXPECT_EQ(Global::backBufferWidth, 1280u);
  EXPECT_EQ(Global::backBufferHeight, 720u);
  r.SetProjection(0.0f, 0.0f);  // a zero size changes nothing and never divides by zero
  // The window pointer is null from here on, so the switch, the update and the frame must all do
  // without it.
  r.ToggleFullscreen();
  r.Update(1.0f / 60.0f);
  r.Render();
  EXPECT_GT(r.renderSystem->plan.commands.size(), 0u);  // the passes were still built
  EXPECT_FALSE(r.SaveScreenshot("/nonexistent/shot.png"));
}

TEST(RendererSetup, ParticleThresholdsAreSortedLargestFirst) {
  // No window is made: CreateDevice sorts the list even so, and the thresholds may be assigned in
  // any order before it.
  GLRenderSystem rs;
  rs.builder.thresholds = {0.0057f, 0.051f, 0.028f};
  rs.CreateDevice();
  EXPECT_EQ(rs.builder.thresholds, (std::vector<float>{0.051f, 0.028f, 0.0057f}));
}

TEST(RendererSetup, RealWindowPublishesSizesAndSwitchesFullScreen) {
  auto r = MakeGLRenderer(640, 360);
  REQUIRE_GL(r);
  EXPECT_EQ(Global::clientWidth, 640);
  EXPECT_EQ(Global::clientHeight, 360);
  EXPECT_EQ(Global::backBufferWidth, 640u);
  EXPECT_EQ(Global::backBufferHeight, 360u);
  GLRenderWindow* rw = r->renderSystem->RenderWindow();
  ASSERT_NE(rw, nullptr);
  r->SetCaption("Kiribane");
  EXPECT_EQ(rw->ClassName(), "Loading");

  // The caller sets the flag first and ToggleFullscreen then goes to the mode it names, so it does
  // not flip the flag by itself.
  Global::fullscreen = false;
  r->ToggleFullscreen();  // windowed is always 1280 x 720
  EXPECT_EQ(Global::clientWidth, 1280);
  EXPECT_EQ(Global::clientHeight, 720);
  // The client doubled but kept its aspect: 640 * 720 / 1280 is still 360, so the picture is
  // stretched and not laid out anew.
  EXPECT_EQ(Global::backBufferWidth, 640u);
  EXPECT_EQ(Global::backBufferHeight, 360u);
  r->Render();
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  ASSERT_TRUE(r->renderSystem->ReadBackBuffer(px, w, h));
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 360);

  Global::fullscreen = true;
  r->ToggleFullscreen();
  int dw = 0, dh = 0;
  r->window->GetDesktopSize(dw, dh);
  EXPECT_EQ(Global::clientWidth, dw);
  EXPECT_EQ(Global::clientHeight, dh);
  // Worked out in float and cut to a whole number, since the desktop is known only at run time. A
  // 1920x1200 desktop would give 0.625 * 640 = 400.
  EXPECT_EQ(Global::backBufferHeight, static_cast<uint32_t>(static_cast<float>(dh) / static_cast<float>(dw) * 640.0f));
  EXPECT_FLOAT_EQ(r->width, 640.0f);  // the projection keeps the game's units
  r->Render();

  TempDir dir;
  EXPECT_TRUE(r->SaveScreenshot(dir.File("shot.png")));
}

// The window has a fixed size; should something outside resize it anyway, the
// frame is laid out for the new client size as a full-screen switch lays it
// out, so the mouse mapping (which reads the client size) matches the picture.
TEST(RendererSetup, AWindowResizedFromOutsideIsLaidOutForItsNewSize) {
  auto r = MakeGLRenderer(640, 360);
  REQUIRE_GL(r);
  SDL_Window* handle = r->window->Handle();
  EXPECT_FALSE(SDL_GetWindowFlags(handle) & SDL_WINDOW_RESIZABLE);
  // The missing resizable flag stops only the user's dragging; this call still resizes. The
  // renderer takes the new size over in FitToWindow, giving 640 * 240 / 320 = 480 rows.
  SDL_SetWindowSize(handle, 320, 240);
  r->FitToWindow();
  EXPECT_EQ(Global::clientWidth, 320);
  EXPECT_EQ(Global::clientHeight, 240);
  EXPECT_EQ(Global::backBufferWidth, 640u);
  EXPECT_EQ(Global::backBufferHeight, 480u);  // the window's aspect at the game's width
  EXPECT_FLOAT_EQ(r->width, 640.0f);           // the projection keeps the game's units
  r->Render();
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  ASSERT_TRUE(r->renderSystem->ReadBackBuffer(px, w, h));
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
}

TEST(RendererSetup, MissingOrBrokenShaderStopsStartUpNamingTheFile) {
  TempDir dir;
  // The renderer needs the real shaders to start, so the data root moves to the empty folder only
  // after it is made.
  UseDataFolder(KIRIBANE_SOURCE_DIR);
  auto r = MakeGLRenderer(64, 64);
  REQUIRE_GL(r);
  GLRenderSystem& rs = *r->renderSystem;
  PathResolver::Instance().SetDataRoot(dir.Path());
  try {
    rs.LoadVertexShader("Shaders\\BasicVS.glsl");
    FAIL() << "a missing shader must stop start-up";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("Shaders\\BasicVS.glsl"), std::string::npos) << e.what();
  }
  // Written with a forward slash and loaded with a backslash: the resolver has to match the two,
  // while the error keeps the name as it was asked for.
  dir.Write("Shaders/BasicPS.glsl", "#version 330 core\nvoid main() { this is not glsl }\n");
  try {
    rs.LoadPixelShader("Shaders\\BasicPS.glsl");
    FAIL() << "a broken shader must stop start-up";
  } catch (const std::runtime_error& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("Shaders\\BasicPS.glsl"), std::string::npos) << what;
    EXPECT_NE(what.find("failed to compile"), std::string::npos) << what;
    // Longer than the fixed heading, so the compiler's own message must follow it.
    EXPECT_GT(what.size(), std::string("Shader file \"Shaders\\BasicPS.glsl\" failed to compile:\n").size());
  }
}

}  // namespace

namespace {

TEST(RendererSetup, VideoEntryWithoutTextureIsSkippedByTheUpload) {
  auto r = MakeGLRenderer(64, 64);
  REQUIRE_GL(r);
  auto entry = std::make_unique<VideoEntry>();
  VideoEntry* e = entry.get();
  // The manager owns the entry from here, and e stays usable only until Clear.
  VideoManager::Instance().clips["movie.ogv"] = std::move(entry);
  ASSERT_TRUE(VideoManager::Instance().createTexture);
  VideoManager::Instance().createTexture(*e);  // no clip: no size, so no texture
  EXPECT_EQ(e->texture, 0u);
  e->frameBuffer.assign(16 * 16 * 4, 255);
  e->textureDirty = true;
  r->Render();  // must not upload through a missing texture
  // Still dirty, because a skipped frame must not count as uploaded.
  EXPECT_TRUE(e->textureDirty);
  VideoManager::Instance().Clear();
}

}  // namespace
