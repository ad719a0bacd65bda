#pragma once
#include "engine/ObjectPool.h"
#include "physics/Shape.h"

// Between Shape and each concrete shape; gives every class its own static list.
template <typename T>
class ShapeT : public Shape {
 public:
  KIRIBANE_POOLED(T)
  const std::vector<Property>& GetStaticList() override {
    static const std::vector<Property> list;
    return list;
  }
};
