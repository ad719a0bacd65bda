/*
 * Gives shapes without their own override one shared, empty list.
 */
#include "physics/Shape.h"

const std::vector<Property>& Shape::GetStaticList() {
  static const std::vector<Property> list;
  return list;
}
