// The readers take open files: each fuzz input becomes a file of this process's own.
#pragma once

#include "test_services.h"

#include <win16/kernel.h>

#include <cstddef>
#include <cstdint>
#include <string>

// Writes the bytes to the file of that name in the fuzz directory and answers its path.
std::string WriteFuzzFile(const char* szName, const std::uint8_t* lpData, std::size_t nSize);
std::string FuzzDir();  // ends with its separator
