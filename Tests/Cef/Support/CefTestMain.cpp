// main() of a test program with CEF: CEF stops after the last test.
#include <gtest/gtest.h>

#include "CefEnvironment.hpp"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  CefEnvironment::Get().Stop();
  return result;
}
