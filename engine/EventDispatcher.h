#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/Singleton.h"

// Publish/subscribe keyed by payload type and event id. Dispatch is immediate;
// the per-type queues are drained once a frame by ProcessQueues.
class EventDispatcher : public Singleton<EventDispatcher> {
 public:
  class ISpecificDispatcher {
   public:
    virtual void ProcessQueue() = 0;
    virtual void ClearListeners() = 0;
    virtual ~ISpecificDispatcher() = default;
  };

  template <typename T>
  struct Listener {
    std::function<void(const T&)> callback;
    int32_t eventId = 0;
    int32_t listenerId = 0;
  };

  template <typename T>
  class SpecificDispatcher final : public ISpecificDispatcher {
   public:
    // Values queued before the call are delivered to every listener, whatever
    // its event id; values queued meanwhile wait for the next call.
    void ProcessQueue() override {
      std::size_t n = queue.size();
      while (n-- > 0 && !queue.empty()) {
        const T value = queue.front();
        queue.pop_front();
        for (std::size_t i = 0; i < listeners.size(); ++i) {
          const auto callback = listeners[i].callback;
          if (callback) callback(value);
        }
      }
    }
    void ClearListeners() override { listeners.clear(); }

    void Dispatch(const T& value, int32_t eventId) {
      const T copy = value;
      // By index, with a copy of each callback: a listener list that changes
      // under a callback never leaves a dangling reference behind.
      for (std::size_t i = 0; i < listeners.size(); ++i) {
        if (listeners[i].eventId != eventId) continue;
        const auto callback = listeners[i].callback;
        if (callback) callback(copy);
      }
    }

    std::deque<T> queue;
    std::vector<Listener<T>> listeners;
    int32_t nextListenerId = 0;  // ids are counted per payload type, from 0
  };

  static EventDispatcher& Instance();

  template <typename T>
  int32_t AddListener(std::function<void(const T&)> callback, int32_t eventId) {
    const auto dispatcher = GetDispatcher<T>();
    const int32_t id = dispatcher->nextListenerId++;
    dispatcher->listeners.push_back(Listener<T>{std::move(callback), eventId, id});
    return id;
  }

  template <typename T>
  void RemoveListener(int32_t listenerId) {
    const auto dispatcher = GetDispatcher<T>();
    auto& listeners = dispatcher->listeners;
    for (auto it = listeners.begin(); it != listeners.end();) {
      if (it->listenerId == listenerId) {
        it = listeners.erase(it);
      } else {
        ++it;
      }
    }
  }

  template <typename T>
  void Dispatch(const T& value, int32_t eventId) {
    const auto dispatcher = GetDispatcher<T>();
    dispatcher->Dispatch(value, eventId);
  }

  // A payload type: the type itself, and its hash cut to 32 bits, which
  // orders the queues as they drain; two types never share a dispatcher.
  struct TypeKey {
    uint32_t hash;
    std::type_index type;
    bool operator<(const TypeKey& other) const {
      return hash != other.hash ? hash < other.hash : type < other.type;
    }
  };

  // T's dispatcher, made on first use.
  template <typename T>
  std::shared_ptr<SpecificDispatcher<T>> GetDispatcher() {
    const TypeKey key{static_cast<uint32_t>(typeid(T).hash_code()), std::type_index(typeid(T))};
    auto it = dispatchers.find(key);
    if (it == dispatchers.end()) {
      it = dispatchers.emplace(key, std::make_shared<SpecificDispatcher<T>>()).first;
    }
    // Filed under T's own type, so it is T's dispatcher.
    return std::static_pointer_cast<SpecificDispatcher<T>>(it->second);
  }

  // Every dispatcher drains its queue, in ascending order of the type hash.
  void ProcessQueues();
  void ClearAllListeners();

  std::map<TypeKey, std::shared_ptr<ISpecificDispatcher>> dispatchers;

 private:
  friend class Singleton<EventDispatcher>;
  EventDispatcher() = default;
};
