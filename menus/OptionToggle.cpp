/*
 * Builds the option entries from the current settings and runs the options screen. Run moves the
 * highlight by keys, then by cursor, and on activation flips the selected toggle, swaps its
 * picture and applies the setting. The selected index picks both the toggle and the switch case,
 * so the order in BuildAll must match the constants. Closing is what makes Run return true.
 */
#include "menus/OptionToggle.h"

#include "engine/AudioManager.h"
#include "engine/GameObject.h"
#include "engine/Global.h"
#include "engine/InputManager.h"
#include "platform/AudioChannelGroup.h"
#include "platform/VirtualKeys.h"
#include "render/AnimationSpriteCom.h"

namespace {
// A null group counts as not muted, so its option starts as on.
bool GroupMuted(AudioChannelGroup* group) {
  bool muted = false;
  if (group) group->GetMute(&muted);
  return muted;
}
}  // namespace

std::vector<OptionToggle> OptionToggle::BuildAll() {
  AudioManager& audio = AudioManager::Instance();
  return {
      {Global::fullscreen, "OptionsButtonFullScreenCross", "OptionsButtonFullScreenTick"},
      {!GroupMuted(audio.sfxGroup), "OptionsButtonAudioSFXCross", "OptionsButtonAudioSFXTick"},
      // The player's choice, not the group: the game silences the music for
      // a moment at a level start whatever the choice.
      {Global::musicOn, "OptionsButtonMusicCross", "OptionsButtonMusicTick"},
      {Global::isCameraShake, "OptionsButtonCamShakeCross", "OptionsButtonCamShakeTick"},
      {false, "PanelButtonClose", "PanelButtonClose"},
  };
}

bool OptionToggle::Run(std::vector<OptionToggle>& toggles, int& selected, const menu::ObjectMap& objects) {
  if (toggles.size() != COUNT) return false;
  if (selected < 0 || selected >= COUNT) selected = 0;
  // Idle comes before hover, so moving onto the option already selected still ends on "hover".
  auto move = [&](int to) {
    menu::Play(toggles[selected].Shown(objects), "idle");
    selected = to;
    menu::Play(toggles[selected].Shown(objects), "hover");
  };

  if (menu::Pressed('S', VK::DOWN)) {
    move((selected + 1) % COUNT);
    menu::PlaySound("Resources/Audio/Hover.wav", 0.2f);
  }
  if (menu::Pressed('W', VK::UP)) {
    move((selected + COUNT - 1) % COUNT);
    menu::PlaySound("Resources/Audio/Hover.wav", 0.2f);
  }

  bool overOption = false;
  for (GameObject* object : menu::ObjectsUnderCursor()) {
    for (int i = 0; i < COUNT; ++i) {
      if (toggles[i].ShownName() != object->name) continue;
      GameObject* shown = toggles[i].Shown(objects);
      const std::string label = menu::Label(shown);
      // A just activated option keeps its "pressed" look under a resting cursor; move would
      // replace it with "hover".
      if (label != "pressed") {
        if (label != "hover") menu::PlaySound("Resources/Audio/Hover.wav", 0.2f);
        move(i);
      }
      overOption = true;
      break;
    }
  }

  InputManager& input = InputManager::Instance();
  const bool activated = input.IsKeyTriggered(VK::RETURN) || (overOption && input.IsMouseReleased());
  if (!activated) return false;

  OptionToggle& toggle = toggles[selected];
  // The picture shown depends on the toggle's state, so the old one must be hidden before the flip
  // and the new one fetched after it.
  if (AnimationSpriteCom* old = menu::Animated(toggle.Shown(objects))) old->visible = false;
  toggle.on = !toggle.on;
  if (AnimationSpriteCom* shown = menu::Animated(toggle.Shown(objects))) {
    shown->visible = true;
    shown->Play("pressed", false, true);
  }
  AudioManager& audio = AudioManager::Instance();
  switch (selected) {
    case FULL_SCREEN:
      Global::fullscreen = !Global::fullscreen;
      Global::fullscreenToggleRequested = true;
      break;
    case SOUND_EFFECTS:
      audio.ToggleSfxMute();
      break;
    case MUSIC:
      Global::musicOn = !Global::musicOn;
      // Mute must end up opposite to the choice, and it can change apart from it. With music now
      // on, it is toggled if still muted and left alone if already audible.
      if (audio.IsMusicMuted() == Global::musicOn) audio.ToggleMusicMute();
      break;
    case CAMERA_SHAKE:
      Global::isCameraShake = !Global::isCameraShake;
      break;
    default:
      menu::PlaySound("Resources/Audio/Back.wav", 0.4f);
      return true;
  }
  menu::PlaySound("Resources/Audio/Enter.wav", 0.2f);
  return false;
}
