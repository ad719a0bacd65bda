#pragma once
#include "physics/Shape.h"

// Between Shape and each concrete shape; gives every class its own static list.
template <typename T>
class ShapeT : public Shape {
 public:
  const std::vector<Property>& GetStaticList() override {
    static const std::vector<Property> list;
    return list;
  }
};
