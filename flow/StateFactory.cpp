/*
 * Keeps one owned creator per name and builds states from them, stamping each new state with the
 * name it was requested by.
 */
#include "flow/StateFactory.h"

#include "engine/Logger.h"
#include "flow/BaseState.h"

StateFactory& StateFactory::Instance() {
  static StateFactory instance;
  return instance;
}

StateFactory::StateFactory() = default;

StateFactory::~StateFactory() {
  for (auto& entry : creators) delete entry.second;
  creators.clear();
}

void StateFactory::Add(const std::string& name, IStateCreator* creator) {
  auto [it, added] = creators.emplace(name, creator);
  // emplace leaves an existing entry untouched, so for a repeated name the old creator is deleted
  // before the new one takes its place.
  if (!added) {
    delete it->second;
    it->second = creator;
  }
}

BaseState* StateFactory::Create(const std::string& name) {
  const auto it = creators.find(name);
  if (it == creators.end()) {
    KB_LOG(LOG_ERROR, "No state is registered under the name \"" << name << "\"");
    return nullptr;
  }
  BaseState* state = it->second->Create();
  state->name = name;
  return state;
}
