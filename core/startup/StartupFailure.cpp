/*
 * Tests for a busy catalogue first, because the general text would give only the raw reason.
 */
#include "core/startup/StartupFailure.h"

#include "core/catalogue/Catalogue.h"
#include "core/startup/StartupTexts.h"

namespace foliot {

std::string failureMessage(const std::exception& failure, const std::string& cataloguePath) {
  if (isCatalogueBusy(failure)) return texts::catalogueInUse(cataloguePath);
  return texts::failureEndsTheProgram(failure.what());
}

}  // namespace foliot
