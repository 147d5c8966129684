#pragma once
// The texts the windows show and the signal that tells them to show them again.

#include "core/BrowseTexts.h"
#include "core/base/Signal.h"

#include <string>
#include <utility>

namespace foliot {

struct WindowTexts {
  BrowseTexts texts;
  Signal textsSignal;

  void textsChanged() { textsSignal.fire(); }
  void setStatus(std::string text) {
    texts.status = std::move(text);
    textsChanged();
  }
  // Empty when an action begins, so that a failed one is not taken for the last one's success.
  void setOutcome(std::string text) {
    texts.outcome = std::move(text);
    textsChanged();
  }
};

}  // namespace foliot
