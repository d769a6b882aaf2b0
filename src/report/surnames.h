#pragma once

namespace kinloom {

// surname.htm; sets ged.num_surnames.
void MakeSurname();

}  // namespace kinloom
