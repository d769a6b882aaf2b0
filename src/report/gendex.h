#pragma once

namespace kinloom {

// gendex.txt, one line per valid individual. Returns 1.
int MakeGendexTxt();

}  // namespace kinloom
