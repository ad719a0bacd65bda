#include "gameplay/TakeHitDirectionBehaviour.h"

#include "engine/PropertyRegistration.h"

TakeHitDirectionBehaviour::~TakeHitDirectionBehaviour() = default;

void RegisterBlockFlags(const std::string& key) {
  using T = TakeHitDirectionBehaviour;
  const auto flag = [&key](const char* name, bool (T::*get)() const, void (T::*set)(bool)) {
    RegisterProperty<T>(
        key, PROPERTY_BOOL, name, [get](T& t) { return ToString((t.*get)()); },
        [set](T& t, const std::string& text) { (t.*set)(FromString<bool>(text)); });
  };
  flag("BlockUp", &T::GetBlockUp, &T::SetBlockUp);
  flag("BlockDown", &T::GetBlockDown, &T::SetBlockDown);
  flag("BlockDiagonal", &T::GetBlockDiagonal, &T::SetBlockDiagonal);
  flag("BlockHorizontal", &T::GetBlockHorizontal, &T::SetBlockHorizontal);
  flag("BlockRight", &T::GetBlockRight, &T::SetBlockRight);
}

int RegisterTakeHitDirectionBehaviourProperties() {
  RegisterBlockFlags("TakeHitDirectionBehaviour");
  return 0;
}

namespace {
const int registered = RegisterTakeHitDirectionBehaviourProperties();
}
