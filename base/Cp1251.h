#pragma once
// UTF-8 to Windows-1251, the code page of the run description file.

#include <string>

// Converts a UTF-8 text; a character without a Windows-1251 code becomes '?'.
std::string utf8_to_cp1251(const std::string& utf8);
