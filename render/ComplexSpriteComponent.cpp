/*
 * Plays frame animations on a sprite and keeps a collider in step with the picture. Deserialize
 * fills the animations and starts playLabel, Initialize creates the collider, and Update advances
 * the clock and calls ApplyFrame, which hands the frame's texture area to the sprite and its
 * shapes to the collider. The frames own the shapes and the collider just borrows the pointers, so
 * Shutdown deletes them through the frames. currentAnimation points into the animations list,
 * which must not grow or move while it is in use.
 */
#include "render/ComplexSpriteComponent.h"

#include <algorithm>

#include "engine/AssertReport.h"
#include "engine/ComponentFactory.h"
#include "engine/GameObject.h"
#include "engine/JSONSerializer.h"
#include "engine/Logger.h"
#include "engine/PropertyRegistration.h"
#include "engine/TransformComponent.h"
#include "physics/AABB.h"
#include "physics/ColliderComponent.h"
#include "render/DebugRectComponent.h"
#include "render/GLRenderSystem.h"
#include "render/SpriteRegistry.h"

ComplexSpriteComponent::ComplexSpriteComponent(const ComplexSpriteComponent& other)
    : SpriteComponent(other),
      animations(other.animations),
      frameIndex(other.frameIndex),
      playLabel(other.playLabel),
      collisionIndex(other.collisionIndex),
      collisionWithVector(other.collisionWithVector),
      collisionOPCodeVector(other.collisionOPCodeVector),
      isStatic(other.isStatic),
      frameClock(other.frameClock),
      isPlaying(other.isPlaying),
      restartPending(other.restartPending) {
  // currentAnimation is looked up anew, because a copied pointer would lead into the other
  // object's list. When the label is found, the copy starts at frame 0 whatever position was
  // copied above.
  PlayAnimation(playLabel, false);
}

ComplexSpriteComponent::~ComplexSpriteComponent() {
  // The shapes belong to the frames; the collider only refers to them.
  if (collider) collider->shapes.clear();
}

BaseComponent* ComplexSpriteComponent::Clone() {
  auto* copy = new ComplexSpriteComponent(*this);
  // The copy constructor does not register the new sprite, so it is done here.
  SpriteRegistry::Instance().AddSprite(copy);
  return copy;
}

ComplexSpriteComponent::AnimationList::iterator ComplexSpriteComponent::FindAnimationByName(
    AnimationList::iterator first, AnimationList::iterator last, const std::string& name) {
  return std::find_if(first, last, [&name](const ComplexAnimation& a) { return a.name == name; });
}

ComplexAnimation* ComplexSpriteComponent::FindAnimation(const std::string& name) {
  const auto it = FindAnimationByName(animations.begin(), animations.end(), name);
  // With duplicate names the first one wins. The pointer holds until the list is changed.
  return it == animations.end() ? nullptr : &*it;
}

void ComplexSpriteComponent::PlayAnimation(const std::string& name, bool restart) {
  // This also applies to an animation that has finished: playing it once more under the same name
  // needs restart set to true.
  if (currentAnimation && currentAnimation->name == name && !restart) return;
  ComplexAnimation* found = FindAnimation(name);
  if (!found) {
    KB_LOG(LOG_ERROR, "Animation " << name << " not found!");
    // An unknown name leaves the running animation as it is.
    return;
  }
  currentAnimation = found;
  isPlaying = true;
  restartPending = true;
  // Reset here as well as in Update, since ApplyFrame may run before the next Update when an onEnd
  // callback starts another animation. An old index could lie past the new animation's end.
  frameIndex = 0.0f;
  if (&name != &playLabel) playLabel = name;
}

void ComplexSpriteComponent::SetFlip(bool flip) {
  SpriteComponent::SetFlip(flip);
  if (collider) collider->flipped = flip;
}

void ComplexSpriteComponent::ApplyFrame() {
  if (!currentAnimation || currentAnimation->frames.empty()) return;
  const size_t i = static_cast<size_t>(frameIndex);
  if (i >= currentAnimation->frames.size()) return;
  const AnimationData& frame = currentAnimation->frames[i];
  SetConstBuf(frame.uvMin.x, frame.uvMin.y);
  // The size is the difference of the corners: uvMin (0.25, 0) and uvMax (0.5, 0.5) give 0.25 by
  // 0.5.
  SetUVDim(frame.uvMax.x - frame.uvMin.x, frame.uvMax.y - frame.uvMin.y);
  if (!collider) return;
  // The shapes are exchanged while the collider is switched off. It is switched on afterwards
  // whatever its state was before.
  collider->SetActive(false);
  collider->shapes.assign(frame.collisionShapes.begin(), frame.collisionShapes.end());  // the frame keeps ownership
  collider->flipped = IsFlipped();
  collider->SetActive(true);
}

void ComplexSpriteComponent::Update(float dt) {
  if (!currentAnimation || !isPlaying) return;
  if (currentAnimation->frames.empty()) return;  // nothing to show or time
  // PlayAnimation only asks for the restart. Clearing the clock here keeps time left from the
  // previous animation out of the first frame.
  if (restartPending) {
    frameIndex = 0.0f;
    frameClock = 0.0f;
    restartPending = false;
    ApplyFrame();
  }
  frameClock += dt;
  const float frameTime = currentAnimation->frames[static_cast<size_t>(frameIndex)].FrameTime();
  // A call advances by one frame at most and carries the surplus over. With a frame time of 0.1
  // and a dt of 0.25, 0.15 stays on the clock, so the next call advances again.
  if (frameClock < frameTime) return;
  frameClock -= frameTime;
  frameIndex += 1.0f;
  if (frameIndex >= static_cast<float>(currentAnimation->frames.size())) {
    if (currentAnimation->loop) {
      frameIndex = 0.0f;
    } else {
      frameIndex = static_cast<float>(currentAnimation->frames.size() - 1);
      // Cleared before the callback, so that a PlayAnimation inside onEnd can set it again and
      // have it last. Looping animations do not reach onEnd.
      isPlaying = false;
      if (currentAnimation->onEnd) currentAnimation->onEnd();
    }
  }
  ApplyFrame();  // after the callback, which may have played another animation
}

void ComplexSpriteComponent::Deserialize(const rapidjson::Value& data, int& index) {
  DeserializeProperties(data, index);
  // The negative test must come before the cast, which would turn -1 into a huge unsigned number.
  const bool inRange = data.IsArray() && index >= 0 && static_cast<rapidjson::SizeType>(index) < data.Size();
  const rapidjson::Value& entry = inRange ? data[static_cast<rapidjson::SizeType>(index)] : JSONSerializer::Member(data, "");
  const rapidjson::Value& list = JSONSerializer::Member(entry, "Animations");
  if (list.IsArray()) {
    for (const auto& element : list.GetArray()) {
      const rapidjson::Value& name = JSONSerializer::Member(element, "Name");
      if (!name.IsString()) {
        KB_LOG(LOG_ERROR, "ComplexSpriteComponent " << textureName << ": an animation without a \"Name\" is skipped");
        continue;
      }
      ComplexAnimation record;
      record.name = name.GetString();
      const rapidjson::Value& loop = JSONSerializer::Member(element, "Loop");
      // Anything but a JSON true, a missing member included, means the animation plays once.
      record.loop = loop.IsBool() && loop.GetBool();
      const rapidjson::Value& frames = JSONSerializer::Member(element, "AnimationData");
      if (frames.IsArray()) {
        for (const auto& f : frames.GetArray()) {
          AnimationData frame;
          const rapidjson::Value& number = JSONSerializer::Member(f, "Frame");
          frame.frame = number.IsInt() ? number.GetInt() : 0;
          JsonReadVector2(frame.uvMin, "UVMin", f);
          JsonReadVector2(frame.uvMax, "UVMax", f);
          const rapidjson::Value& fps = JSONSerializer::Member(f, "FPS");
          frame.fps = fps.IsNumber() ? static_cast<float>(fps.GetDouble()) : 0.0f;
          const rapidjson::Value& shapes = JSONSerializer::Member(f, "CollisionShapes");
          if (shapes.IsArray()) {
            for (const auto& s : shapes.GetArray()) {
              const rapidjson::Value& type = JSONSerializer::Member(s, "Type");
              const ShapeType kind = ShapeTypeFromName(type.IsString() ? type.GetString() : "");
              Shape* shape = CreateShape(kind, s);
              // Null shapes are kept out of the frame, because Shutdown uses the stored pointers
              // without a test.
              if (!shape) continue;
              // Only the current frame's boxes ever show.
              if (shape->type == SHAPE_BOX) {
                if (DebugRectComponent* rect = static_cast<AABB*>(shape)->debugRect) rect->visible = false;
              }
              frame.collisionShapes.push_back(shape);
            }
          }
          record.frames.push_back(std::move(frame));
        }
      }
      // The empty animation is still added. It can be selected by name, but Update and ApplyFrame
      // return early on it.
      if (record.frames.empty()) {
        KB_LOG(LOG_ERROR, "Animation " << record.name << " has no frames");
      }
      animations.push_back(std::move(record));
    }
  }
  // Comes after the loop, because adding to the vector can move its elements and leave
  // currentAnimation pointing at freed memory.
  PlayAnimation(playLabel, false);
}

void ComplexSpriteComponent::Initialize() {
  SpriteRegistry::Instance().AddSprite(this);
  if (!parentMatrix) AssertReport("parentMatrix != nullptr", "ComplexSpriteComponent", 186, "No Parent Matrix");
  BaseComponent* made = ComponentFactory::Instance().Create("ColliderComponent");
  collider = dynamic_cast<ColliderComponent*>(made);
  // The cast gives null both for no component and for one of another type. Deleting null is
  // harmless, and the sprite then animates without collision.
  if (!collider) {
    delete made;
    return;
  }
  // The fields are filled before Initialize and AddComponent, so both receive a complete collider.
  // Its shapes arrive with the first ApplyFrame.
  collider->name = "ColliderComponent";
  collider->collisionIndex = collisionIndex;
  collider->collideWithVector = collisionWithVector;
  collider->collisionOPCodeVector = collisionOPCodeVector;
  TransformComponent* transform = owner ? owner->GetComponent<TransformComponent>() : nullptr;
  collider->parentMatrix = transform ? &transform->matrix : nullptr;
  collider->transform = transform;
  collider->owner = owner;
  collider->Initialize();
  if (owner) owner->AddComponent(collider);
}

void ComplexSpriteComponent::Shutdown() {
  GLRenderSystem* rs = SpriteRegistry::Instance().renderer;
  for (ComplexAnimation& a : animations) {
    for (AnimationData& f : a.frames) {
      for (Shape* s : f.collisionShapes) {
        if (s->type == SHAPE_BOX && rs) {
          // The debug rectangle leaves its list while the shape that leads to it still exists. The
          // type test has to precede the cast to AABB.
          if (DebugRectComponent* rect = static_cast<AABB*>(s)->debugRect) rect->LeaveDebugList();
        }
        delete s;
      }
      f.collisionShapes.clear();
    }
  }
  if (collider) {
    // The collider still holds pointers to the shapes just deleted; they must be gone before its
    // own Shutdown runs.
    collider->shapes.clear();
    collider->Shutdown();
  }
  SpriteRegistry::Instance().RemoveSprite(this);
}

// Ties the property names to fields and accessors, so a renamed string no longer matches existing
// data. The matrix passes through text in both directions.
int RegisterComplexSpriteComponentProperties() {
  using T = ComplexSpriteComponent;
  const std::string key = "ComplexSpriteComponent";
  RegisterProperty<T>(
      key, PROPERTY_STRING, "Texture", [](T& s) { return s.GetTexture(); },
      [](T& s, const std::string& text) { s.SetTexture(text); });
  RegisterProperty<T>(
      key, PROPERTY_STRING, "PlayLabel", [](T& s) { return s.GetPlayLabel(); },
      [](T& s, const std::string& text) { s.SetPlayLabel(text); });
  RegisterFieldProperty(key, "IsStatic", &T::isStatic);
  RegisterFieldProperty(key, "CollisionIndex", &T::collisionIndex);
  RegisterFieldProperty(key, "CollisionWithVector", &T::collisionWithVector);
  RegisterFieldProperty(key, "CollisionOPCodeVector", &T::collisionOPCodeVector);
  RegisterProperty<T>(
      key, PROPERTY_MATRIX4, "ModelView", [](T& s) { return ToString(s.GetModelView()); },
      [](T& s, const std::string& text) { s.SetModelView(FromString<Matrix4>(text)); });
  return 0;
}

namespace {
// Initialising this constant runs the registration during static initialisation, without a caller;
// the value itself is of no use.
const int registered = RegisterComplexSpriteComponentProperties();
}
