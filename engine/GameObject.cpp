/*
 * Implements the game object as the owner of its components, which it keeps in two views: a list
 * in the order added and a map by exact class. Both point at the same components, so they are
 * filled and emptied together, and deletion goes through the list alone. Events and messages are
 * only queued when posted; GameEventManager is told of the object and later has it deliver them to
 * the components. Before components are deleted, the systems that may still refer to them are made
 * to let go.
 */
#include "engine/GameObject.h"

#include "engine/ChatRoom.h"
#include "engine/CleanupSystem.h"
#include "engine/GameEventManager.h"
#include "engine/GameObjectFactory.h"
#include "engine/Global.h"
#include "engine/RemovalBatch.h"
#include "engine/TransformComponent.h"
#include "engine/Layer.h"

namespace {
// Uses the component's run-time class, so an object of a derived class is filed under that class
// and not under its base.
uint32_t ExactKey(const BaseComponent* component) { return TypeHashOf(typeid(*component)); }
}  // namespace

// Only components are copied, in the order they were added. Queued events and messages stay with
// the original.
GameObject::GameObject(const GameObject& other) {
  for (BaseComponent* component : other.components) {
    if (!component) continue;
    // A class without its own Clone gives nothing; the copy goes without it.
    BaseComponent* copy = component->Clone();
    if (copy) AddComponent(copy);
  }
}

GameObject::~GameObject() {
  CleanupSystem::Instance().Forget(this);  // no queue entry, timer or tween outlives it
  // The manager keeps raw pointers to objects with something queued. This nulls the object's slot,
  // so the next delivery does not touch a deleted object.
  GameEventManager::Forget(this);
  if (RemovalBatch::Open()) RemovalBatch::ApplyWaiting();  // no list keeps a component that goes
  for (BaseComponent* component : components) delete component;
  components.clear();
  componentMap.clear();
  delete chatRoom;
  chatRoom = nullptr;
}

// The copy is filed with the factory before it is returned, but its components have not been
// initialised here.
GameObject* GameObject::Clone() {
  GameObject* copy = new GameObject(*this);
  GameObjectFactory::Instance().AddObject(copy);
  return copy;
}

// Takes ownership: the destructor and DeleteComponents delete whatever was added. A null component
// is ignored.
void GameObject::AddComponent(BaseComponent* component) {
  if (!component) return;
  componentMap[ExactKey(component)].push_back(component);
  components.push_back(component);
  component->owner = this;
}

void GameObject::InitializeComponents() {
  // Snapshot: an Initialize may add components (they are not initialised here).
  std::vector<BaseComponent*> order;
  order.reserve(components.size());
  // Components start grouped by class in the map's order, not in the order added: with A, B, A
  // added, both A components start next to each other.
  for (const auto& [key, list] : componentMap) order.insert(order.end(), list.begin(), list.end());
  // Components may make other prefabs as they start; this one counts as being made meanwhile.
  GameObjectFactory::MakingScope scope(src);
  for (BaseComponent* component : order) component->Initialize();
}

// Every component is shut down before the first is deleted, so a Shutdown can still reach its
// siblings.
void GameObject::DestroyComponents() {
  ShutdownComponents();
  DeleteComponents();
}

void GameObject::ShutdownComponents() {
  // The count is read again each round: a shutdown that adds a component
  // gets that one shut down too.
  for (size_t i = 0; i < components.size(); ++i) components[i]->Shutdown();
}

void GameObject::DeleteComponents() {
  CleanupSystem::Instance().Forget(this);  // before the components go
  if (RemovalBatch::Open()) RemovalBatch::ApplyWaiting();
  ComponentList doomed;
  // Emptying both views before deleting means that a component's destructor which looks at its
  // owner finds no components instead of some already deleted.
  doomed.swap(components);
  componentMap.clear();
  for (BaseComponent* component : doomed) delete component;
  delete chatRoom;
  // The object lives on after this call, and its destructor deletes chatRoom again; that is
  // harmless only because the pointer is null.
  chatRoom = nullptr;
}

// Layers, including classes derived from Layer, get the address of the transform's matrix and not
// a copy, so they follow its later changes. The transform must therefore outlive them or be
// replaced by another link.
void GameObject::LinkTransform(GameObject* object, TransformComponent* transform) {
  if (!object || !transform) return;
  TransformComponent::NoteChange();
  for (const auto& [key, list] : object->componentMap) {
    for (BaseComponent* component : list) {
      if (auto* layer = dynamic_cast<Layer*>(component)) {
        layer->parentMatrix = &transform->matrix;
        layer->transform = transform;
      }
    }
  }
}

// Leaves z as it was. Like the other setters, it rebuilds the matrix at once and does nothing on
// an object without a transform.
void GameObject::SetPosition(const Vector2D& position) {
  if (auto* t = GetComponent<TransformComponent>()) {
    t->position.x = position.x;
    t->position.y = position.y;
    t->UpdateMatrix();
  }
}

void GameObject::SetPositionX(float x) {
  if (auto* t = GetComponent<TransformComponent>()) {
    t->position.x = x;
    t->UpdateMatrix();
  }
}

void GameObject::SetPositionY(float y) {
  if (auto* t = GetComponent<TransformComponent>()) {
    t->position.y = y;
    t->UpdateMatrix();
  }
}

void GameObject::SetPositionZ(float z) {
  if (auto* t = GetComponent<TransformComponent>()) {
    t->position.z = z;
    t->UpdateMatrix();
  }
}

// Without a transform this gives a default Vector2D, which the caller cannot tell from a real
// position of that value; GetScale does the same.
Vector2D GameObject::GetPosition() const {
  const auto* t = GetComponent<TransformComponent>();
  return t ? Vector2D(t->position.x, t->position.y) : Vector2D();
}

void GameObject::SetScale(const Vector2D& scale) {
  if (auto* t = GetComponent<TransformComponent>()) {
    t->scale = scale;
    t->UpdateMatrix();
  }
}

Vector2D GameObject::GetScale() const {
  const auto* t = GetComponent<TransformComponent>();
  return t ? t->scale : Vector2D();
}

void GameObject::SetAngle(float degrees) {
  if (auto* t = GetComponent<TransformComponent>()) {
    t->angle = degrees;
    // Raised before UpdateMatrix runs; the position and scale setters leave this flag alone.
    t->trigStale = true;
    t->UpdateMatrix();
  }
}

// Nothing is delivered here: handlers run when the manager next calls ProcessEvents.
void GameObject::PostEvent(int32_t id, bool coalesce) {
  events.push_back(GameObjectEvent{id, coalesce});
  GameEventManager::NoteQueued(this);
}

void GameObject::PostMessage(int32_t id, GameObject* other, int32_t coalesceMode) {
  messages.push_back(GameObjectMessage{id, other, coalesceMode});
  GameEventManager::NoteQueued(this);
}

void GameObject::ProcessEvents() {
  std::vector<GameObjectEvent> queue;
  queue.swap(events);  // posts from the handlers below start the next queue

  // A coalescing event drops every later event with its id, whether or not the later one coalesces
  // itself. With id 5 queued as plain, coalescing, plain, the first two are delivered and the
  // third is dropped.
  std::vector<bool> dropped(queue.size(), false);
  for (size_t i = 0; i < queue.size(); ++i) {
    if (dropped[i] || !queue[i].coalesce) continue;
    for (size_t j = i + 1; j < queue.size(); ++j) {
      if (queue[j].id == queue[i].id) dropped[j] = true;
    }
  }

  for (size_t i = 0; i < queue.size(); ++i) {
    if (dropped[i]) continue;
    const int32_t id = queue[i].id;
    // The size is read again each round, so a component added by a handler also gets the current
    // event.
    for (size_t c = 0; c < components.size(); ++c) {
      BaseComponent* component = components[c];
      const auto it = component->eventHandlers.find(id);
      if (it == component->eventHandlers.end() || !it->second) continue;
      const BaseComponent::EventHandler handler = it->second;  // it may rebind itself
      handler();
    }
  }
}

void GameObject::ProcessMessages() {
  std::vector<GameObjectMessage> queue;
  queue.swap(messages);

  // Unlike events, a message drops only later ones with the same id and the same mode. For one id
  // sent with others A, B, A, COALESCE_SAME_OTHER delivers the first A and B, while
  // COALESCE_SAME_ID delivers just the first A. Messages in any other mode neither drop others nor
  // are dropped.
  std::vector<bool> dropped(queue.size(), false);
  for (size_t i = 0; i < queue.size(); ++i) {
    if (dropped[i]) continue;
    const GameObjectMessage& m = queue[i];
    if (m.coalesceMode != COALESCE_SAME_OTHER && m.coalesceMode != COALESCE_SAME_ID) continue;
    for (size_t j = i + 1; j < queue.size(); ++j) {
      const GameObjectMessage& later = queue[j];
      if (later.id != m.id || later.coalesceMode != m.coalesceMode) continue;
      if (m.coalesceMode == COALESCE_SAME_OTHER && later.other != m.other) continue;
      dropped[j] = true;
    }
  }

  for (size_t i = 0; i < queue.size(); ++i) {
    if (dropped[i]) continue;
    // Each message goes to all components before the next message starts.
    for (size_t c = 0; c < components.size(); ++c) components[c]->HandleMessage(queue[i]);
  }
}

void GameObject::Serialize(rapidjson::Value& array, rapidjson::Document::AllocatorType& allocator) const {
  // A value that is not yet an array becomes an empty one, losing what it held; an existing array
  // is added to.
  if (!array.IsArray()) array.SetArray();
  rapidjson::Value element(rapidjson::kObjectType);
  // Passing the allocator makes rapidjson copy the string, so the document stays valid after the
  // object is gone.
  element.AddMember("Src", rapidjson::Value(src.c_str(), static_cast<rapidjson::SizeType>(src.size()), allocator),
                    allocator);
  // An object without a transform has no place to save; only its source is written.
  if (const auto* t = GetComponent<TransformComponent>()) {
    rapidjson::Value position(rapidjson::kArrayType);
    position.PushBack(static_cast<double>(t->position.x), allocator);
    position.PushBack(static_cast<double>(t->position.y), allocator);
    position.PushBack(static_cast<double>(t->position.z), allocator);
    element.AddMember("Position", position, allocator);
    // The full matrix is written only outside the editor; in the editor the position alone is
    // saved.
    if (!Global::inEditor) {
      rapidjson::Value matrix(rapidjson::kArrayType);
      for (const float v : t->matrix.m) matrix.PushBack(static_cast<double>(v), allocator);
      element.AddMember("Transform", matrix, allocator);
    }
  }
  array.PushBack(element, allocator);
}
