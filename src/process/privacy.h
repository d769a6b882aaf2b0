#pragma once

namespace kinloom {

// Under eclipse, the batch mode hides more than the dates: the birth and
// death places of everyone taken to be living, and the marriage place of a
// family with a living partner (its date already shows as living).
void HideLivingPlaces();

}  // namespace kinloom
