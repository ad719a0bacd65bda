#pragma once
#include <string>
#include <unordered_map>

#include "engine/Singleton.h"

class BaseComponent;

class IComponentCreator {
 public:
  explicit IComponentCreator(std::string name) : name(std::move(name)) {}
  virtual ~IComponentCreator() = default;
  virtual BaseComponent* Create() = 0;

  std::string name;
};

template <typename T>
class ComponentCreator : public IComponentCreator {
 public:
  explicit ComponentCreator(std::string name) : IComponentCreator(std::move(name)) {}
  // Every field starts at its default member initialiser (zero unless the
  // class says otherwise).
  BaseComponent* Create() override { return new T(); }
};

// Turns the "ComponentName" of a data file into a new component.
class ComponentFactory : public Singleton<ComponentFactory> {
 public:
  static ComponentFactory& Instance();

  // The engine's own component names, then the game's table
  // (EngineServices::GameHooks) when one is installed.
  void RegisterCreators();
  template <typename T>
  void Register(const std::string& name) {
    Add(new ComponentCreator<T>(name));
  }
  // A new component of the class registered under the exact name; an unknown
  // name is reported and gives null.
  BaseComponent* Create(const std::string& name);

  std::unordered_map<std::string, IComponentCreator*> creators;

 private:
  friend class Singleton<ComponentFactory>;
  ComponentFactory() = default;
  virtual ~ComponentFactory();
  void Add(IComponentCreator* creator);
};
