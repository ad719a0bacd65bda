/*
 * Appends a component; the second copies `one` into `more` first, keeping the order.
 */
#include "engine/ComponentSlots.h"

void ComponentSlots::push_back(BaseComponent* component) {
  if (count == 0) {
    one = component;
  } else {
    if (count == 1) {
      more.reserve(2);
      more.push_back(one);
    }
    more.push_back(component);
  }
  ++count;
}
