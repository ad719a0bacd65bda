#pragma once
#include <functional>
#include <string>

// Fatal error: always on standard error, and in a message box when a display
// is available and KIRIBANE_NO_MESSAGE_BOX is not set (to a value other than "0").
void ShowFatalMessageBox(const std::string& caption, const std::string& text);

// The system cursor's show/hide counter: shown while the count is >= 0.
// Returns the new display count.
int ShowSystemCursor(bool show);
int SystemCursorCount();

// The debugger-output sink: standard error by default; tests may capture it.
void WriteDebugOutput(const std::string& line);
void SetDebugOutputCapture(std::function<void(const std::string&)> capture);
