/*
 * Implements the ownership of raw shape pointers: copying takes only the plain frame values,
 * moving transfers the shapes, and both assignments first delete the shapes the target held.
 */
#include "render/AnimationData.h"

#include "physics/Shape.h"

AnimationData::AnimationData(const AnimationData& other)
    : frame(other.frame), uvMin(other.uvMin), uvMax(other.uvMax), fps(other.fps) {}

AnimationData::AnimationData(AnimationData&& other) noexcept
    : frame(other.frame),
      uvMin(other.uvMin),
      uvMax(other.uvMax),
      fps(other.fps),
      collisionShapes(std::move(other.collisionShapes)) {
  // Leaves the source no pointers, so its destructor cannot delete shapes that now belong here.
  other.collisionShapes.clear();
}

AnimationData& AnimationData::operator=(const AnimationData& other) {
  if (this == &other) return *this;
  DeleteShapes();
  frame = other.frame;
  uvMin = other.uvMin;
  uvMax = other.uvMax;
  fps = other.fps;
  return *this;
}

AnimationData& AnimationData::operator=(AnimationData&& other) noexcept {
  if (this == &other) return *this;
  DeleteShapes();
  frame = other.frame;
  uvMin = other.uvMin;
  uvMax = other.uvMax;
  fps = other.fps;
  collisionShapes = std::move(other.collisionShapes);
  other.collisionShapes.clear();
  return *this;
}

AnimationData::~AnimationData() { DeleteShapes(); }

void AnimationData::DeleteShapes() {
  // Needs the complete Shape type; the header only declares it.
  for (Shape* s : collisionShapes) delete s;
  collisionShapes.clear();
}
