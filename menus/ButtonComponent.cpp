/*
 * Gives a menu button its behaviour by name. Deserialize reads the three action names and binds
 * them from ButtonManager's tables, and the On methods run what was bound. Initialize and Shutdown
 * put the button into the manager's list and take it out.
 */
#include "menus/ButtonComponent.h"

#include "engine/PropertyRegistration.h"
#include "menus/ButtonManager.h"

ButtonComponent::~ButtonComponent() = default;

void ButtonComponent::Initialize() { ButtonManager::Instance().Join(this); }

void ButtonComponent::Shutdown() { ButtonManager::Instance().Leave(this); }

namespace {
// A name missing from the table gives an empty function. The On methods test for that, since
// calling an empty std::function throws.
std::function<void()> Bind(const std::map<std::string, ButtonManager::Action>& table, const std::string& name) {
  const auto it = table.find(name);
  return it == table.end() ? std::function<void()>() : std::function<void()>(it->second);
}
}  // namespace

void ButtonComponent::Deserialize(const rapidjson::Value& data, int& index) {
  // The names have to be read before the lookups below; a name changed later does not rebind its
  // action.
  DeserializeProperties(data, index);
  const ButtonManager& manager = ButtonManager::Instance();
  onHover = Bind(manager.hoverActions, hoverName);
  onIdle = Bind(manager.idleActions, idleName);
  onRelease = Bind(manager.releaseActions, releaseName);
}

void ButtonComponent::OnHover() {
  if (onHover) onHover();
}

void ButtonComponent::OnIdle() {
  if (onIdle) onIdle();
}

void ButtonComponent::OnRelease() {
  if (onRelease) onRelease();
}

int RegisterButtonComponentProperties() {
  RegisterFieldProperty("ButtonComponent", "Hover", &ButtonComponent::hoverName);
  RegisterFieldProperty("ButtonComponent", "Idle", &ButtonComponent::idleName);
  RegisterFieldProperty("ButtonComponent", "Release", &ButtonComponent::releaseName);
  return 0;
}

namespace {
const int registered = RegisterButtonComponentProperties();
}
