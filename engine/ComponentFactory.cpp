/*
 * Owns one creator per component name; Create finds the creator and hands out a new component,
 * keeping no pointer to it.
 */
#include "engine/ComponentFactory.h"

#include "engine/AssertReport.h"
#include "engine/EngineServices.h"

ComponentFactory& ComponentFactory::Instance() {
  static ComponentFactory instance;
  return instance;
}

ComponentFactory::~ComponentFactory() {
  for (auto& [name, creator] : creators) delete creator;
  creators.clear();
}

void ComponentFactory::Add(IComponentCreator* creator) {
  // A new name starts with a null slot, so the delete below does nothing then.
  IComponentCreator*& slot = creators[creator->name];
  delete slot;  // registering a name again replaces its creator
  slot = creator;
}

void ComponentFactory::RegisterCreators() {
  // Engine names go first, so a game table reusing one replaces its creator.
  EngineServices::RegisterEngineComponents(*this);
  const auto& table = EngineServices::Hooks().registerComponents;
  if (table) table(*this);
}

BaseComponent* ComponentFactory::Create(const std::string& name) {
  const auto it = creators.find(name);
  IComponentCreator* creator = it == creators.end() ? nullptr : it->second;
  if (!KB_CHECK(creator, "Creator doesn't exist!")) return nullptr;
  return creator->Create();
}
