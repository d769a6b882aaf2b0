#pragma once

namespace kinloom {

// Splits the NAME of every valid individual into surname, given names and
// suffix; sets surname, given_names, sort_key, completes title, marks the
// nameless not valid and fills ged.alpha_usage.
void BreakNames();

}  // namespace kinloom
