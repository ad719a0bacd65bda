#pragma once
#include <functional>
#include <string>

// Fatal error box; falls back to standard error when no display is available.
void ShowFatalMessageBox(const std::string& caption, const std::string& text);

// The system cursor's show/hide counter: shown while the count is >= 0.
// Returns the new display count.
int ShowSystemCursor(bool show);
int SystemCursorCount();

// The debugger-output sink: standard error by default; tests may capture it.
void WriteDebugOutput(const std::string& line);
void SetDebugOutputCapture(std::function<void(const std::string&)> capture);
