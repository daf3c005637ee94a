// Messages of plug-ins through the engine's message objects. A channel made outside an
// engine (a test, a tool) has none, and its messages are dropped.
#pragma once

#include "runtime/engine_interface.h"

// `parts` as the message objects take them: a text, a text and a second text, a text and a
// number, a GUID ...
template <class... Parts>
void ReportError(EngineInterface* engine, const Parts&... parts) {
  if (engine != nullptr) engine->errorMessage(parts...);
}

template <class... Parts>
void ReportDebug(EngineInterface* engine, const Parts&... parts) {
  if (engine != nullptr) engine->debugMessage(parts...);
}

template <class... Parts>
void ReportInfo(EngineInterface* engine, const Parts&... parts) {
  if (engine != nullptr) engine->infoMessage(parts...);
}

template <class... Parts>
void ReportBox(EngineInterface* engine, const Parts&... parts) {
  if (engine != nullptr) engine->messageBox(parts...);
}
