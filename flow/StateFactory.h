#pragma once
#include <string>
#include <unordered_map>

#include "engine/Singleton.h"

class BaseState;

class IStateCreator {
 public:
  virtual BaseState* Create() = 0;
  virtual ~IStateCreator() = default;
};

template <typename T>
class StateCreator final : public IStateCreator {
 public:
  explicit StateCreator(std::string name) : name(std::move(name)) {}
  // Every field the state's constructor leaves alone has its zero default.
  BaseState* Create() override { return new T(); }

  std::string name;
};

// Makes a state from its name; every state change names its target.
class StateFactory : public Singleton<StateFactory> {
 public:
  static StateFactory& Instance();

  // A new state named `name`, or null (with an error logged) for a name that
  // is not registered.
  BaseState* Create(const std::string& name);

  template <typename T>
  void Register(const std::string& name) {
    Add(name, new StateCreator<T>(name));
  }

  std::unordered_map<std::string, IStateCreator*> creators;

 private:
  friend class Singleton<StateFactory>;
  StateFactory();
  ~StateFactory();
  void Add(const std::string& name, IStateCreator* creator);
};
