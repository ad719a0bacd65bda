/*
 * Steps through the cells of a named animation and turns the current cell into a texture offset.
 * Deserialize reads the records, divides the sheet size by the grid to get the cell size, and
 * starts the animation named by the label. Play only selects an animation and marks a restart; the
 * next Update shows its first cell and then advances the clock. `currentAnimation` points into the
 * `animations` vector, so the records must be in place before Play, and adding more can leave the
 * pointer dangling. Static initialisers at the end register the properties that Deserialize relies
 * on.
 */
#include "render/AnimationSpriteCom.h"

#include <cmath>

#include "engine/Logger.h"
#include "engine/PropertyRegistration.h"
#include "render/SpriteRegistry.h"

namespace {

// Animation records share the property registry with the components; they
// reach the accessors through the component pointer slot, and only
// Deserialize below hands them one.
Animation& AsAnimation(BaseComponent* c) { return *reinterpret_cast<Animation*>(c); }

// Wraps accessors written for Animation in the BaseComponent* signature the registry stores.
void RegisterAnimationProperty(int32_t type, const std::string& name, std::function<std::string(Animation&)> get,
                               std::function<void(Animation&, const std::string&)> set) {
  PropertyManager::Instance().Register(
      "Animation", Property(
                       type, name, [get](BaseComponent* c) { return get(AsAnimation(c)); },
                       [set](BaseComponent* c, const std::string& text) { set(AsAnimation(c), text); }));
}

}  // namespace

AnimationSpriteCom::AnimationSpriteCom(const AnimationSpriteCom& other)
    : SpriteComponent(other), animations(other.animations), playLabel(other.playLabel), rowCol(other.rowCol) {
  // The source's `currentAnimation` points into the source's vector, so the label is looked up
  // again in the copied records. Play resets the index and flags, which is why they are copied
  // only afterwards.
  Play(playLabel, false, true);
  frameClock = other.frameClock;
  frameIndex = other.frameIndex;
  isPlaying = other.isPlaying;
  restartPending = other.restartPending;
  forward = other.forward;
}

BaseComponent* AnimationSpriteCom::Clone() {
  auto* copy = new AnimationSpriteCom(*this);
  SpriteRegistry::Instance().AddSprite(copy);
  return copy;
}

// With duplicate names the first record wins. The pointer is valid only while `animations` is not
// resized.
Animation* AnimationSpriteCom::FindAnimation(const std::string& name) {
  for (Animation& a : animations) {
    if (a.name == name) return &a;
  }
  return nullptr;
}

float AnimationSpriteCom::LastFrame() const {
  // Without the zero test, 0 - 1 would wrap to a huge unsigned number. No frames and one frame
  // both give 0.
  const uint32_t count = currentAnimation ? static_cast<uint32_t>(currentAnimation->frames.size()) : 0u;
  return static_cast<float>(count == 0 ? 0u : count - 1u);
}

void AnimationSpriteCom::Play(const std::string& name, bool restart, bool playForward) {
  if (currentAnimation && currentAnimation->name == name && !restart && forward == playForward) return;
  Animation* found = FindAnimation(name);
  // An unknown name leaves the present animation running.
  if (!found) {
    KB_LOG(LOG_ERROR, "Animation " << name << " not found!");
    return;
  }
  currentAnimation = found;
  isPlaying = true;
  restartPending = true;
  // The constructor and Deserialize pass `playLabel` itself, which needs no assignment.
  if (&name != &playLabel) playLabel = name;
  forward = playForward;
  // Set at once, so IsFinished does not judge the new animation by the old index before the next
  // Update.
  frameIndex = forward ? 0.0f : LastFrame();
}

bool AnimationSpriteCom::IsFinished() const {
  if (!currentAnimation || currentAnimation->frames.empty()) return false;
  return frameIndex >= LastFrame();
}

void AnimationSpriteCom::RewindFrame() { frameIndex = forward ? 0.0f : LastFrame(); }

void AnimationSpriteCom::HoldLastFrame() { frameIndex = forward ? LastFrame() : 0.0f; }

void AnimationSpriteCom::ApplyFrameUV() {
  if (!currentAnimation || currentAnimation->frames.empty()) return;
  const size_t i = static_cast<size_t>(frameIndex);
  if (frameIndex < 0.0f || i >= currentAnimation->frames.size()) return;
  // Cells count row by row. With cells of 0.25 x 0.5 there are 4 columns, so cell 6 is column 2,
  // row 1, at offset (0.5, 0.5).
  const int32_t cell = currentAnimation->frames[i];
  const Vector2D cellSize = GetUVDim();
  // The small addition keeps a quotient such as 4.9999 from being truncated to 4 columns.
  int32_t columns = cellSize.x > 0.0f ? static_cast<int32_t>(1.0f / cellSize.x + 0.001f) : 1;
  if (columns < 1) columns = 1;  // a cell wider than the sheet
  SetConstBuf(static_cast<float>(cell % columns) * cellSize.x, static_cast<float>(cell / columns) * cellSize.y);
}

void AnimationSpriteCom::Update(float dt) {
  if (!currentAnimation || !isPlaying) return;
  if (currentAnimation->frames.empty()) return;  // nothing to show
  if (restartPending) {
    frameClock = 0.0f;
    restartPending = false;
    RewindFrame();
    ApplyFrameUV();
  }
  // The time step counts in the same call that restarts the animation.
  frameClock += dt;
  // At most one frame passes per call, and surplus time stays in the clock: 0.25 s at 0.1 s per
  // frame advances one frame and leaves 0.15 s. An FPS of 0 is stored as an infinite frame time,
  // so the first frame stays.
  if (frameClock < currentAnimation->frameTime) return;
  frameClock -= currentAnimation->frameTime;
  frameIndex += forward ? 1.0f : -1.0f;
  const float count = static_cast<float>(currentAnimation->frames.size());
  // With 3 frames, forward play ends when the index reaches 3, and backward play when it reaches
  // -1.
  const bool pastEnd = forward ? frameIndex >= count : frameIndex < 0.0f;
  if (!pastEnd) {
    ApplyFrameUV();
    return;
  }
  if (currentAnimation->loop) {
    RewindFrame();
    ApplyFrameUV();
    return;
  }
  HoldLastFrame();
  // Cleared before the callback, since a Play inside it sets the flag again and must have the last
  // word.
  isPlaying = false;
  if (currentAnimation->onEnd) currentAnimation->onEnd();
  ApplyFrameUV();  // after the callback, which may have played another animation
}

void AnimationSpriteCom::Deserialize(const rapidjson::Value& data, int& index) {
  // Fills the grid and label first, as the code below uses them.
  DeserializeProperties(data, index);
  const rapidjson::Value* entry = nullptr;
  if (data.IsArray() && index >= 0 && static_cast<rapidjson::SizeType>(index) < data.Size()) entry = &data[index];
  if (entry && entry->IsObject()) {
    const auto list = entry->FindMember("Animations");
    if (list != entry->MemberEnd() && list->value.IsArray()) {
      const auto& props = PropertyManager::Instance().Properties("Animation");
      for (const auto& element : list->value.GetArray()) {
        // An element that is not an object is read as an empty one, so it still yields a record.
        static const rapidjson::Value none(rapidjson::kObjectType);
        const rapidjson::Value& source = element.IsObject() ? element : none;
        Animation record;
        for (const Property& p : props) {
          if (p.setter) p.setter(reinterpret_cast<BaseComponent*>(&record), JsonMemberToText(p.name, source));
        }
        // Both ends are included: Start 4 and End 6 give cells 4, 5 and 6, and equal values give
        // one cell.
        for (int32_t j = 0; j <= record.end - record.start; ++j) record.frames.push_back(record.start + j);
        if (record.frames.empty()) {
          KB_LOG(LOG_ERROR, "Animation " << record.name << ": End " << record.end << " is before Start "
                                         << record.start << "; it has no frames");
        }
        animations.push_back(record);
      }
    }
  }
  // The sheet is cut into rowCol cells; a grid below one cell, or a sheet of
  // no size, would divide by zero further on and is taken as one cell.
  Vector2D sheet = GetUVDim();
  // Written as negated comparisons so that NaN is caught as well.
  if (!(sheet.x > 0.0f) || !(sheet.y > 0.0f)) {
    KB_LOG(LOG_ERROR, "AnimationSpriteComponent " << textureName << ": UVDim " << sheet.x << " " << sheet.y
                                                  << " must be above 0; using 1 1");
    sheet = Vector2D(1.0f, 1.0f);
  }
  if (!(rowCol.x >= 1.0f) || !(rowCol.y >= 1.0f)) {
    KB_LOG(LOG_ERROR, "AnimationSpriteComponent " << textureName << ": RowCol " << rowCol.x << " " << rowCol.y
                                                  << " must be at least 1 1; using 1 1");
    rowCol = Vector2D(rowCol.x >= 1.0f ? rowCol.x : 1.0f, rowCol.y >= 1.0f ? rowCol.y : 1.0f);
  }
  // Until here UVDim is the whole sheet; from here on it is one cell. A 1 x 1 sheet with RowCol 4
  // 2 gives 0.25 x 0.5, so x counts columns.
  SetUVDim(sheet.x / rowCol.x, sheet.y / rowCol.y);
  Play(playLabel, false, true);
}

int RegisterAnimationSpriteComProperties() {
  using T = AnimationSpriteCom;
  RegisterSpriteKeys("AnimationSpriteComponent", true);
  RegisterProperty<T>(
      "AnimationSpriteComponent", PROPERTY_VECTOR2, "RowCol", [](T& a) { return ToString(a.GetRowCol()); },
      [](T& a, const std::string& text) {
        const Vector2D v = FromString<Vector2D>(text);
        a.SetRowCol(v.x, v.y);
      });
  // The setter only stores the label, because the records are not read yet; Deserialize plays it
  // at the end.
  RegisterProperty<T>(
      "AnimationSpriteComponent", PROPERTY_STRING, "PlayLabel", [](T& a) { return a.GetPlayLabel(); },
      [](T& a, const std::string& text) { a.SetPlayLabel(text); });
  return 0;
}

int RegisterAnimationProperties() {
  RegisterAnimationProperty(
      PROPERTY_STRING, "Name", [](Animation& a) { return a.name; },
      [](Animation& a, const std::string& t) { a.name = t; });
  RegisterAnimationProperty(
      PROPERTY_INT, "Start", [](Animation& a) { return ToString<int>(a.start); },
      [](Animation& a, const std::string& t) { a.start = FromString<int>(t); });
  RegisterAnimationProperty(
      PROPERTY_INT, "End", [](Animation& a) { return ToString<int>(a.end); },
      [](Animation& a, const std::string& t) { a.end = FromString<int>(t); });
  // Frames per second in, seconds per frame stored; the getter gives the rate back.
  RegisterAnimationProperty(
      PROPERTY_FLOAT, "FPS", [](Animation& a) { return ToString<float>(a.frameTime > 0.0f ? 1.0f / a.frameTime : 0.0f); },
      [](Animation& a, const std::string& t) { a.frameTime = 1.0f / FromString<float>(t); });
  RegisterAnimationProperty(
      PROPERTY_BOOL, "Loop", [](Animation& a) { return ToString<bool>(a.loop); },
      [](Animation& a, const std::string& t) { a.loop = FromString<bool>(t); });
  return 0;
}

namespace {
// The functions return a value so that initialising these constants runs the registrations without
// an explicit call.
const int registered = RegisterAnimationSpriteComProperties();
const int animationRegistered = RegisterAnimationProperties();
}  // namespace
