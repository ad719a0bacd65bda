#include "render/ScrollingSystem.h"

#include "engine/Global.h"
#include "render/ScrollingComponent.h"

ScrollingSystem& ScrollingSystem::Instance() {
  static ScrollingSystem instance;
  return instance;
}

ScrollingSystem::ScrollingSystem() {
  PublishProfileCounter("Scrolling", &updateTime);
  PublishProfileCounter("Max Scrolling", &maxUpdateTime);
}

void ScrollingSystem::Update(float dt) {
  const int64_t start = BeginTiming();
  for (size_t i = 0; i < components.size(); ++i) components[i]->Update(dt);
  EndTiming(start);
}
