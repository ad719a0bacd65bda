/*
 * Builds a fixed number of empty text lines that share one font, and shuts down and deletes them
 * with the console.
 */
#include "engine/GameConsole.h"

#include "render/FTFontComponent.h"
#include "render/FontManager.h"

GameConsole::GameConsole() {
  FontAtlas* font = FontManager::Instance().FindFontOrFallback("ARIAL.TTF", 20);
  for (int i = 0; i < kLineCount; ++i) {
    auto* line = new FTFontComponent();
    line->font = font;
    line->SetText("");
    line->Initialize();
    line->startX = kLeft;
    // Line i lies i steps below kTop in value.
    line->lineY = kTop - kLineStep * static_cast<float>(i);
    lines.push_back(line);
  }
}

GameConsole::~GameConsole() {
  for (FTFontComponent* line : lines) {
    line->Shutdown();
    delete line;
  }
  lines.clear();
}
