#pragma once
#include <string>

#include "engine/Component.h"

// An object the player can take hold of and throw.
class ObjectPossessBehaviour : public Component<ObjectPossessBehaviour> {
 public:
  ~ObjectPossessBehaviour() override;

  bool playSoundOnLand = false;
  std::string onLandSoundFile;
  bool decay = false;
  int maxCharge = 0;
};

int RegisterObjectPossessBehaviourProperties();
