#include <ctime>
#include <iostream>

#include "kinloom/driver.h"

int main() {
  std::ios::sync_with_stdio(false);
  std::cin.tie(&std::cout);
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  kinloom::RunEnv env;
  env.in = &std::cin;
  env.out = &std::cout;
  env.datestring = kinloom::DateString(local);
  env.build = kinloom::BuildStampOf(__DATE__, __TIME__);
  return kinloom::RunKinloom(env);
}
